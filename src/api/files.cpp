#include "api/files.h"

namespace api {

FileClass BlobRef::file_class() const {
  if (type == "image/png" || type == "image/jpeg") return FileClass::picture;
  std::string_view head(type);
  head = head.substr(0, head.find(';'));
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!head.empty() && blank(head.front())) head.remove_prefix(1);
  while (!head.empty() && blank(head.back())) head.remove_suffix(1);
  return head == "text/html" ? FileClass::page : FileClass::file;
}

json::Value to_json(const BlobFile& file) {
  json::Object members;
  members.push_back(json::Member{"hash", json::Value(file.hash)});
  members.push_back(json::Member{"name", json::Value(file.name)});
  return json::Value(std::move(members));
}

json::Value to_json(const std::vector<BlobFile>& files) {
  json::Array items;
  items.reserve(files.size());
  for (const BlobFile& f : files) items.push_back(to_json(f));
  return json::Value(std::move(items));
}

}  // namespace api
