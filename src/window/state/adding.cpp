#include "window/state/adding.h"

namespace window::state {

const std::string* Adding::named() const {
  if (const auto* p = get<Pair>()) return &p->name;
  if (const auto* s = get<SignIn>()) return &s->name;
  if (const auto* r = get<Rename>()) return &r->name;
  return nullptr;
}

bool YardIdentity::operator==(const YardIdentity& other) const {
  if (value.index() != other.value.index()) return false;
  if (const auto* a = std::get_if<Listed>(&value)) return a->entry.same_yard(std::get<Listed>(other.value).entry);
  if (const auto* a = std::get_if<FromEnv>(&value)) {
    const auto& b = std::get<FromEnv>(other.value);
    return a->address == b.address && a->token_file == b.token_file;
  }
  return true;
}

SwitchFor SwitchFor::of(const settings::Yard& entry) {
  if (!entry.address.empty()) return {NotHere{}};
  if (entry.socket.empty()) return {UsualHome{}};
  const std::filesystem::path socket(entry.socket);
  if (socket.filename() == "yard.sock" && socket.has_parent_path() && socket.parent_path() != socket) {
    return {HomeFolder{socket.parent_path()}};
  }
  return {NoHome{}};
}

}  // namespace window::state
