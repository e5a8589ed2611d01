// How a device is named in the log and in the voice session's sentences. No Qt here.
#pragma once

#include <string>

namespace audio {

// "{name}, id {id}", or the name alone without an identifier; "an unnamed device" without
// a name.
std::string named(const std::string& name, const std::string& id);
// "{named} ({rate} Hz, {channels} ch, {format})", the format by its short name ("f32").
std::string describe(const std::string& named, int rate, int channels, const std::string& format);

}  // namespace audio
