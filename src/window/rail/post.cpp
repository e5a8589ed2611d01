#include "window/rail/post.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/words.h"

namespace window::rail {

namespace {

// A file's first bytes (up to `most`), or all of it.
std::optional<std::string> contents(const std::string& path, std::size_t most = std::string::npos) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  if (most == std::string::npos) {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    bytes.resize(most);
    in.read(bytes.data(), static_cast<std::streamsize>(most));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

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
      std::error_code ec;
      const auto size = std::filesystem::file_size(a.path, ec);
      auto head = ec ? std::nullopt : contents(a.path, 512);
      if (!head) return unsent(a.id, a.name + " could not be read");
      if (auto over = model::over_cap_for(*head, size, cap)) return unsent(a.id, *over);
    }
    for (std::size_t i = 0; i < attachments.size(); ++i) {
      auto bytes = contents(attachments[i].path);
      if (!bytes) return unsent(attachments[i].id, attachments[i].name + " could not be read");
      auto ref = client.put_blob(*bytes);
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
