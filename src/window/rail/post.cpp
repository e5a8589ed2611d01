#include "window/rail/post.h"

#include "model/words.h"

namespace window::rail {

namespace {

// Why nothing went, and the file at fault when there is one.
struct Refusal {
  std::string why;
  std::optional<std::uint64_t> at_fault;
};

// Every attachment held to the yard's settings before anything goes up.
std::optional<Refusal> over_limits(const api::Settings& s, const std::vector<draft::Attachment>& attachments) {
  const std::uint64_t most = s.file_limit();
  if (attachments.size() > most) {
    return Refusal{"the draft holds " + std::to_string(attachments.size()) + " files, and mail carries " +
                   std::to_string(most) + " at most (shuntr settings: files_max)"};
  }
  const std::uint64_t cap = s.blob_cap();
  for (const auto& a : attachments) {
    // A marked file holds no bytes to send.
    if (a.refused) return Refusal{*a.refused, a.id};
    if (auto over = model::over_cap_for(a.bytes, a.bytes.size(), cap)) return Refusal{*over, a.id};
  }
  return std::nullopt;
}

}  // namespace

std::string written(const model::Target& target) {
  if (const auto* linked = target.as<model::Target::Linked>()) return linked->name + "@" + linked->yard;
  return target.as<model::Target::Local>()->name;
}

util::Result<std::vector<api::BlobRef>, Unsent> post(const api::Client& client, std::string_view actor,
                                                     const model::Target& target, std::string_view words,
                                                     const std::vector<draft::Attachment>& attachments) {
  // What did not go comes back whole, so the draft can take it again.
  auto unsent = [&](Refusal r) {
    return util::err(Unsent{r.at_fault, std::string(words), attachments, std::move(r.why)});
  };
  std::vector<api::BlobRef> refs;
  std::vector<api::BlobFile> files;
  if (!attachments.empty()) {
    auto settings = client.settings();
    if (!settings) return unsent({settings.error().to_string()});
    if (auto refused = over_limits(settings.value(), attachments)) return unsent(std::move(*refused));
    for (const auto& a : attachments) {
      auto put = client.put_blob(a.bytes);
      if (!put) return unsent({put.error().to_string(), a.id});
      files.push_back(api::BlobFile{put.value().hash, a.name});
      refs.push_back(std::move(put.value()));
    }
  }
  if (const auto* linked = target.as<model::Target::Linked>()) {
    auto sent = client.mail_peer(linked->name, linked->yard, words, actor, files);
    if (!sent) return unsent({sent.error().to_string()});
  } else {
    auto sent = client.mail(target.as<model::Target::Local>()->name, words, actor, files);
    if (!sent) return unsent({sent.error().to_string()});
  }
  return refs;
}

}  // namespace window::rail
