// Any text is a credential file or a refusal; an address, when read, reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "yard/kept.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto* kind : {&yard::TOKEN, &yard::SESSION, &yard::VOICE_KEY}) {
    auto kept = yard::kept_as(text, "/k", *kind);
    if (!kept) continue;
    if (kept->credential.empty()) std::abort();
    for (char c : kept->credential) {
      if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) std::abort();
    }
    if (kept->address) {
      auto back = api::Address::parse_as(kept->address->text(), api::AddressRole::Yard);
      if (!back || !back->is(*kept->address) || back->text() != kept->address->text()) std::abort();
    }
  }
  auto address = api::Address::parse_as(text, api::AddressRole::WebView);
  if (address) {
    auto back = api::Address::parse_as(address->text(), api::AddressRole::WebView);
    if (!back || !back->is(*address)) std::abort();
  }
  return 0;
}
