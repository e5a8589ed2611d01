#include "api/events.h"

namespace api {

std::string Event::text(std::string_view key) const {
  const json::Value* v = data.find(key);
  return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

std::uint64_t Event::number(std::string_view key) const {
  const json::Value* v = data.find(key);
  return v != nullptr && v->kind() == json::Kind::Unsigned ? v->as_unsigned() : 0;
}

bool Event::flag(std::string_view key) const {
  const json::Value* v = data.find(key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

bool Event::notified(std::string_view name) const {
  const json::Value* v = data.find("notified");
  return v != nullptr && v->is_object() && v->find(name) != nullptr;
}

std::vector<BlobRef> Event::files() const {
  if (kind == "hook") return {};
  const json::Value* v = data.find("files");
  if (v == nullptr || !v->is_array()) return {};
  util::Result<std::vector<BlobRef>> read_files = read<std::vector<BlobRef>>(*v);
  if (!read_files.ok()) return {};
  return std::move(read_files).value();
}

bool Event::timetable_news(std::string_view name) const {
  if (kind != "created" && kind != "closed") return false;
  if (name.empty() || bead.empty()) return false;
  const json::Value* v = data.find("originator");
  return v != nullptr && v->is_string() && v->as_string() == name;
}

}  // namespace api
