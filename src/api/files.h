// Stored files: how the yard describes a file it keeps (api::BlobRef), and the one record the
// application writes, the file list of an outgoing note or mail (api::BlobFile).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "api/read.h"
#include "json/json.h"

namespace api {

// How the window treats a stored file, by its media type.
enum class FileClass { picture, page, file };

struct BlobRef {
  std::string hash;
  std::string type;
  std::uint64_t bytes = 0;
  std::string name;
  std::string not_taken;

  // "image/png" or "image/jpeg" exactly: a picture; "text/html" before the first ";",
  // white space trimmed: a page; anything else a plain file. Case matters.
  FileClass file_class() const;
  // The yard kept the file (it gave no reason for not taking it).
  bool taken() const { return not_taken.empty(); }
  bool operator==(const BlobRef&) const = default;
};

struct BlobFile {
  std::string hash;  // the hash PutBlob answered for the file
  std::string name;  // the name as attached
  bool operator==(const BlobFile&) const = default;
};

// {"hash":...,"name":...}, both always present, in that order.
json::Value to_json(const BlobFile& file);
// The files in attachment order, as a JSON array.
json::Value to_json(const std::vector<BlobFile>& files);

template <>
struct Shape<BlobRef> {
  static constexpr std::string_view name = "BlobRef";
  static constexpr auto fields = std::tuple{
      field("hash", &BlobRef::hash),
      field("type", &BlobRef::type),
      field("bytes", &BlobRef::bytes),
      field("name", &BlobRef::name),
      field("not_taken", &BlobRef::not_taken),
  };
};

}  // namespace api
