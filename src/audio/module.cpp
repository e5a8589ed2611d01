// The audio module's one entry: the loader finds it by name and takes the opening of the
// devices from it.
#include "audio/devices.h"
#include "audio/load.h"

namespace {

util::Result<std::shared_ptr<audio::Devices>> open(voice::Mic mic, voice::SharedQueue queue) {
  auto opened = audio::consenting(std::move(mic), std::move(queue));
  if (!opened) return util::err(std::move(opened.error()));
  return std::make_shared<audio::Devices>(std::move(opened.value()));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) audio::Open cabwright_audio_open() { return &open; }
