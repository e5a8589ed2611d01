// Whether the shown yard is reconnecting or away, and finding an open yard by its key.

#include "window/cabwright.h"

namespace window {

bool Cabwright::reconnecting() const {
  return trouble && trouble_kind == state::Retried && model && !answered_while_adding;
}

bool Cabwright::away() const {
  return trouble && (!model || trouble_kind == state::NotLetIn || trouble_kind == state::SignedOut ||
                     answered_while_adding);
}

std::pair<const std::string, state::Held>* Cabwright::held_of(std::uint64_t yard_key) {
  if (yard_key == 0 || yard_key == key) return nullptr;
  for (auto& entry : held) {
    if (entry.second.key == yard_key) return &entry;
  }
  return nullptr;
}

model::Model* Cabwright::model_of(std::uint64_t yard_key) {
  if (yard_key != 0 && yard_key == key) return model ? &*model : nullptr;
  auto* h = held_of(yard_key);
  return h != nullptr && h->second.model ? &*h->second.model : nullptr;
}

const api::Client* Cabwright::client_of(std::uint64_t yard_key) const {
  if (yard_key != 0 && yard_key == key) return client ? &*client : nullptr;
  for (const auto& [name, h] : held) {
    if (h.key == yard_key && yard_key != 0) return h.client ? &*h.client : nullptr;
  }
  return nullptr;
}

std::string Cabwright::user_of(std::uint64_t yard_key) const {
  if (yard_key == key) return model ? model->who : std::string();
  for (const auto& [name, h] : held) {
    if (h.key == yard_key) return h.model ? h.model->who : std::string();
  }
  return {};
}

}  // namespace window
