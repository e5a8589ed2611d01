#include "window/rail/post.h"

#include <string_view>

#include "model/words.h"

namespace window::rail {


util::Result<std::vector<api::BlobRef>, Unsent> post(const api::Client& client, const std::string& actor,
                                                       const model::Target& target, const std::string& words,
                                                       const std::vector<draft::Attachment>& attachments) {
  auto unsent = [&](std::optional<std::uint64_t> refused, std::string why) {
    return util::err(Unsent{refused, words, attachments, std::move(why)});
  };
  std::vector<api::BlobRef> refs;
  std::vector<api::BlobFile> files;
  if (!attachments.empty()) {
    auto limits = client.settings();
    if (!limits) return unsent(std::nullopt, limits.error().to_string());
    const std::uint64_t most = limits->file_limit();
    if (attachments.size() > most) {
      return unsent(std::nullopt, "the draft holds " + std::to_string(attachments.size()) +
                                      " files, and mail carries " + std::to_string(most) +
                                      " at most (shuntr settings: files_max)");
    }
    const std::uint64_t cap = limits->blob_cap();
    // Every file is weighed before any goes up, from its size and first bytes alone.
    for (const auto& a : attachments) {
      if (a.refused) return unsent(a.id, *a.refused);
      const std::string_view head = std::string_view(a.bytes).substr(0, 512);
      if (auto over = model::over_cap_for(head, a.size, cap)) return unsent(a.id, *over);
    }
    for (std::size_t i = 0; i < attachments.size(); ++i) {
      auto ref = client.put_blob(attachments[i].bytes);
      if (!ref) return unsent(attachments[i].id, ref.error().to_string());
      files.push_back(api::BlobFile{ref->hash, attachments[i].name});
      refs.push_back(std::move(*ref));
    }
  }
  if (const auto* linked = target.as<model::Target::Linked>()) {
    auto sent = client.mail_peer(linked->name, linked->yard, words, actor, files);
    if (!sent) return unsent(std::nullopt, sent.error().to_string());
  } else {
    auto sent = client.mail(target.as<model::Target::Local>()->name, words, actor, files);
    if (!sent) return unsent(std::nullopt, sent.error().to_string());
  }
  return refs;
}

}  // namespace window::rail
