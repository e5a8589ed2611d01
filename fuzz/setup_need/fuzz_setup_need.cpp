// Any bytes as one line of the harness login: a need is read or the line ignored, and what
// is read holds only what the line carried (a page is a page).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "setup/doctor.h"
#include "setup/login.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto need = setup::Need::read(line);
  if (!need) return 0;
  if (const auto* open = std::get_if<setup::Need::OpenUrl>(&need->value); open && !setup::is_page(open->url)) {
    std::abort();
  }
  if (const auto* error = std::get_if<setup::Need::Error>(&need->value); error && error->sentence.empty()) std::abort();
  if (setup::Need::read(line) != need) std::abort();
  return 0;
}
