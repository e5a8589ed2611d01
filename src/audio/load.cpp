#include "audio/load.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>

#include "log/log.h"

namespace audio {

namespace {

// Set by the build: the installed module's path from the installed program's folder.
#ifndef CABWRIGHT_AUDIO_INSTALLED
#define CABWRIGHT_AUDIO_INSTALLED "../lib/cabwright"
#endif

std::filesystem::path program_folder() {
  std::error_code failed;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::path() : self.parent_path();
}

}  // namespace

util::Result<Open> load_from(const std::vector<std::filesystem::path>& places) {
  std::string last = "it is not installed beside the program";
  for (const auto& place : places) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(place, failed)) continue;
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      last = why != nullptr ? why : "it could not be loaded";
      log::say("audio module " + place.string() + ": " + last);
      continue;
    }
    auto* entry = reinterpret_cast<Open (*)()>(dlsym(module, ENTRY));
    if (entry == nullptr) {
      last = place.string() + " has no entry";
      dlclose(module);
      continue;
    }
    return entry();
  }
  return util::err("cabwright cannot open audio here: its audio module could not be loaded (" + last + ")");
}

std::vector<std::filesystem::path> module_places(const std::filesystem::path& program_folder,
                                                 const std::string& installed_relative) {
  if (program_folder.empty()) return {};
  return {program_folder / MODULE, (program_folder / installed_relative / MODULE).lexically_normal()};
}

util::Result<std::shared_ptr<Devices>> open_devices(voice::Mic mic, voice::SharedQueue queue) {
  static std::once_flag once;
  static util::Result<Open> loaded = util::err(std::string());
  std::call_once(once, [] { loaded = load_from(module_places(program_folder(), CABWRIGHT_AUDIO_INSTALLED)); });
  if (!loaded) return util::err(loaded.error());
  return (*loaded)(std::move(mic), std::move(queue));
}

}  // namespace audio
