// Whether the shown yard is reconnecting or away, and finding an open yard by its name or
// its key.

#include <utility>

#include "window/cabwright.h"

namespace window {

bool Cabwright::reconnecting() const {
  const state::Yard& y = shown_yard();
  return y.trouble && y.trouble_kind == state::Retried && y.model && !answered_while_adding;
}

bool Cabwright::away() const {
  const state::Yard& y = shown_yard();
  return y.trouble &&
         (!y.model || y.trouble_kind == state::NotLetIn || y.trouble_kind == state::SignedOut || answered_while_adding);
}

const state::Yard& Cabwright::shown_yard() const {
  static const state::Yard none;
  auto it = open_yards.find(yard_name);
  return it != open_yards.end() ? it->second : none;
}

state::Yard* Cabwright::held(const std::string& name) {
  return const_cast<state::Yard*>(std::as_const(*this).held(name));
}

const state::Yard* Cabwright::held(const std::string& name) const {
  auto it = open_yards.find(name);
  return it != open_yards.end() && name != yard_name ? &it->second : nullptr;
}

std::pair<const std::string, state::Yard>* Cabwright::find_yard(std::uint64_t yard_key) {
  if (yard_key == 0) return nullptr;
  for (auto& entry : open_yards) {
    if (entry.second.key == yard_key) return &entry;
  }
  return nullptr;
}

const std::pair<const std::string, state::Yard>* Cabwright::find_yard(std::uint64_t yard_key) const {
  return const_cast<Cabwright*>(this)->find_yard(yard_key);
}

model::Model* Cabwright::model_of(std::uint64_t yard_key) {
  auto* y = find_yard(yard_key);
  return y != nullptr && y->second.model ? &*y->second.model : nullptr;
}

const api::Client* Cabwright::client_of(std::uint64_t yard_key) const {
  const auto* y = find_yard(yard_key);
  return y != nullptr && y->second.client ? &*y->second.client : nullptr;
}

std::string Cabwright::user_of(std::uint64_t yard_key) const {
  const auto* y = find_yard(yard_key);
  return y != nullptr && y->second.model ? y->second.model->who : std::string();
}

}  // namespace window
