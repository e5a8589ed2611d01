// The default microphone and speaker of a voice session, open on an audio thread of their
// own (Qt Multimedia, with its own event loop there). Holding `Devices` keeps them open;
// dropping it closes both.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>

#include <memory>
#include <optional>
#include <string>

#include "audio/sound.h"
#include "util/result.h"
#include "voice/queue.h"
#include "voice/voice.h"

namespace audio {

// What the operator reads when the desktop refuses the microphone.
inline constexpr const char* REFUSED =
    "the microphone may not be used: allow cabwright to use it in your desktop's sound or privacy settings, "
    "and try again";

class Devices {
 public:
  struct Thread;
  explicit Devices(std::unique_ptr<Thread> thread);
  Devices(Devices&&) noexcept;
  Devices& operator=(Devices&&) noexcept;
  // Ends the audio thread's wait and waits for it: the microphone closes first.
  ~Devices();

  const std::string& microphone() const;
  const std::string& speaker() const;

 private:
  std::unique_ptr<Thread> thread_;
};

// Opens both devices, feeding the microphone to `mic` and playing `queue`. Blocks while
// the audio thread opens them: call it off the UI thread. Linux asks no consent here; a
// desktop that refuses the microphone refuses the stream.
util::Result<Devices> consenting(voice::Mic mic, voice::SharedQueue queue);

// The short name of a sample format: "f32", "i16", "i32", "u8".
std::string format_name(QAudioFormat::SampleFormat format);
// "the speaker's sample format (u8) is not handled" for any format but f32 and i16;
// `whose`: "speaker" or "microphone".
std::optional<std::string> unhandled(const QAudioFormat& format, const std::string& whose);
// The device's description with the format it is opened with.
std::string describe(const QAudioDevice& device, const QAudioFormat& format);

}  // namespace audio
