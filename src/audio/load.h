// The microphone and speaker, opened through the audio module: the devices and Qt
// Multimedia (with the twenty-odd libraries it brings) live in a module of their own that
// is loaded at the first voice session, so that a start of the program does not load them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"
#include "voice/queue.h"
#include "voice/voice.h"

namespace audio {

class Devices;

// The module's file name, and where it is looked for: beside the program (a build tree),
// then in the library folder the install puts it in, relative to the program's folder.
inline constexpr const char* MODULE = "libcabwright-audio.so";
std::vector<std::filesystem::path> module_places(const std::filesystem::path& program_folder,
                                                 const std::string& installed_relative);

// What the module gives: the opening of both devices (as `consenting` does).
using Open = util::Result<std::shared_ptr<Devices>> (*)(voice::Mic mic, voice::SharedQueue queue);
// The name of the module's one entry, a function without arguments returning `Open`.
inline constexpr const char* ENTRY = "cabwright_audio_open";

// The entry of the first of `places` that loads as the module, or why none did.
util::Result<Open> load_from(const std::vector<std::filesystem::path>& places);

// Loads the module once (it stays loaded: the devices' code lives in it) and opens both
// devices; a module that cannot be found or loaded is one sentence of error.
util::Result<std::shared_ptr<Devices>> open_devices(voice::Mic mic, voice::SharedQueue queue);

}  // namespace audio
