// Reads arbitrary text as an event line, as the event stream does with whatever a yard sends,
// and asks the read event everything its readers ask.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/events.h"
#include "api/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  util::Result<api::Event> e = api::read_text<api::Event>(line);
  if (!e.ok()) {
    // Every refusal names its place.
    if (e.error().find(" at line ") == std::string::npos) __builtin_trap();
    return 0;
  }
  std::size_t sink = 0;
  for (const char* key : {"kind", "id", "text", "seq", "to_user", "files", "notified", "originator", ""}) {
    sink += e->text(key).size() + e->number(key) + e->flag(key);
  }
  sink += e->notified(e->actor) + e->timetable_news(e->actor) + e->timetable_news("yard");
  for (const api::BlobRef& f : e->files()) sink += f.name.size() + static_cast<std::size_t>(f.file_class());
  // The same line read as other records goes through the same engine at other shapes.
  sink += api::read_text<api::Letter>(line).ok() + api::read_text<api::Asks>(line).ok() +
          api::read_text<api::Flows>(line).ok();
  // A read event compares equal to itself and survives a copy.
  const api::Event copy = *e;
  if (!(copy == *e)) __builtin_trap();
  return static_cast<int>(sink & 0);
}
