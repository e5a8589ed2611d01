#include "audio/describe.h"

namespace audio {

std::string named(const std::string& name, const std::string& id) {
  const std::string shown = name.empty() ? "an unnamed device" : name;
  return id.empty() ? shown : shown + ", id " + id;
}

std::string describe(const std::string& named, int rate, int channels, const std::string& format) {
  return named + " (" + std::to_string(rate) + " Hz, " + std::to_string(channels) + " ch, " + format + ")";
}

}  // namespace audio
