#include "audio/devices.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QEventLoop>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>
#include <limits>
#include <span>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "audio/callbacks.h"
#include "audio/describe.h"
#include "log/log.h"

namespace audio {

namespace {

// The speaker pulls each buffer from the render callback.
class Pull final : public QIODevice {
 public:
  Pull(Render render, QAudioFormat::SampleFormat format) : render_(std::move(render)), float_(format == QAudioFormat::Float) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }

 protected:
  qint64 readData(char* data, qint64 max) override {
    if (float_) {
      const auto n = static_cast<std::size_t>(max) / sizeof(float);
      render_.fill(std::span<float>(reinterpret_cast<float*>(data), n));
      return static_cast<qint64>(n * sizeof(float));
    }
    const auto n = static_cast<std::size_t>(max) / sizeof(std::int16_t);
    render_.fill(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(data), n));
    return static_cast<qint64>(n * sizeof(std::int16_t));
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  Render render_;
  bool float_;
};

// The microphone pushes each buffer into the capture callback. A sample split between two
// writes waits in `carry_`.
class Push final : public QIODevice {
 public:
  Push(Capture capture, QAudioFormat::SampleFormat format)
      : capture_(std::move(capture)), size_(format == QAudioFormat::Float ? sizeof(float) : sizeof(std::int16_t)) {
    open(QIODevice::WriteOnly);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override {
    carry_.append(data, static_cast<std::size_t>(len));
    const std::size_t whole = carry_.size() / size_ * size_;
    if (size_ == sizeof(float)) {
      floats_.resize(whole / size_);
      std::memcpy(floats_.data(), carry_.data(), whole);
      capture_.heard(std::span<const float>(floats_));
    } else {
      ints_.resize(whole / size_);
      std::memcpy(ints_.data(), carry_.data(), whole);
      capture_.heard(std::span<const std::int16_t>(ints_));
    }
    carry_.erase(0, whole);
    return len;
  }

 private:
  Capture capture_;
  std::size_t size_;
  std::string carry_;
  std::vector<float> floats_;
  std::vector<std::int16_t> ints_;
};

std::string error_text(QAudio::Error e) {
  switch (e) {
    case QAudio::NoError:
      break;
    case QAudio::OpenError:
      return "the device could not be opened";
    case QAudio::IOError:
      return "the device could not be read or written";
    case QAudio::UnderrunError:
      return "the device ran out of samples";
    case QAudio::FatalError:
      return "the audio system failed";
  }
  return "no error";
}

// Logs the first error of a stream; the stream goes on.
template <class Stream>
void on_error(Stream* stream, const char* name) {
  auto told = std::make_shared<bool>(false);
  QObject::connect(stream, &Stream::stateChanged, stream, [stream, name, told](QAudio::State) {
    if (*told || stream->error() == QAudio::NoError) return;
    *told = true;
    log::say(std::string("voice ") + name + ": " + error_text(stream->error()));
  });
}

// The two streams, made, started and dropped on the audio thread.
struct Streams {
  std::unique_ptr<Pull> pull;
  std::unique_ptr<QAudioSink> speaker;
  std::unique_ptr<Push> push;
  std::unique_ptr<QAudioSource> microphone;
  std::string speaker_said, microphone_said;

  // The microphone goes first.
  ~Streams() {
    if (microphone) microphone->stop();
    microphone.reset();
    push.reset();
    if (speaker) speaker->stop();
    speaker.reset();
    pull.reset();
  }
};

util::Result<std::unique_ptr<Streams>> build(voice::Mic mic, voice::SharedQueue queue) {
  auto s = std::make_unique<Streams>();
  const QAudioDevice out = QMediaDevices::defaultAudioOutput();
  if (out.isNull() || QMediaDevices::audioOutputs().isEmpty()) return util::err("this machine has no default speaker");
  const QAudioFormat out_format = out.preferredFormat();
  if (!out_format.isValid()) return util::err("the speaker's format could not be read: the device names no format");
  if (auto no = unhandled(out_format, "speaker")) return util::err(std::move(*no));
  s->pull = std::make_unique<Pull>(Render(out_format.channelCount(), out_format.sampleRate(), std::move(queue)),
                                   out_format.sampleFormat());
  s->speaker = std::make_unique<QAudioSink>(out, out_format);
  on_error(s->speaker.get(), "speaker");
  s->speaker_said = describe(out, out_format);

  const QAudioDevice in = QMediaDevices::defaultAudioInput();
  if (in.isNull() || QMediaDevices::audioInputs().isEmpty()) return util::err("this machine has no default microphone");
  const QAudioFormat in_format = in.preferredFormat();
  if (!in_format.isValid()) return util::err("the microphone's format could not be read: the device names no format");
  if (auto no = unhandled(in_format, "microphone")) return util::err(std::move(*no));
  s->push = std::make_unique<Push>(Capture(std::move(mic), in_format.sampleRate(), in_format.channelCount()),
                                   in_format.sampleFormat());
  s->microphone = std::make_unique<QAudioSource>(in, in_format);
  on_error(s->microphone.get(), "microphone");
  s->microphone_said = describe(in, in_format);

  s->speaker->start(s->pull.get());
  if (s->speaker->error() != QAudio::NoError) return util::err("the speaker would not start: " + error_text(s->speaker->error()));
  s->microphone->start(s->push.get());
  if (s->microphone->error() != QAudio::NoError) {
    return util::err("the microphone would not start: " + error_text(s->microphone->error()));
  }
  return s;
}

}  // namespace

struct Devices::Thread {
  std::string microphone, speaker;
  std::mutex m;
  QEventLoop* loop = nullptr;
  bool stopped = false;
  std::thread thread;

  void stop() {
    {
      std::lock_guard lock(m);
      stopped = true;
      if (loop != nullptr) QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    if (thread.joinable()) thread.join();
  }
};

Devices::Devices(std::unique_ptr<Thread> thread) : thread_(std::move(thread)) {}
Devices::Devices(Devices&&) noexcept = default;
Devices& Devices::operator=(Devices&& o) noexcept {
  if (this != &o) {
    if (thread_) thread_->stop();
    thread_ = std::move(o.thread_);
  }
  return *this;
}
Devices::~Devices() {
  if (thread_) thread_->stop();
}
const std::string& Devices::microphone() const { return thread_->microphone; }
const std::string& Devices::speaker() const { return thread_->speaker; }

util::Result<Devices> consenting(voice::Mic mic, voice::SharedQueue queue) {
  auto t = std::make_unique<Devices::Thread>();
  using Word = std::variant<std::pair<std::string, std::string>, std::string>;
  std::promise<Word> ready;
  auto first = ready.get_future();
  Devices::Thread* state = t.get();
  t->thread = std::thread([state, mic = std::move(mic), queue = std::move(queue), ready = std::move(ready)]() mutable {
    QEventLoop loop;
    auto streams = build(std::move(mic), std::move(queue));
    if (!streams) {
      ready.set_value(streams.error());
      return;
    }
    ready.set_value(std::pair((*streams)->microphone_said, (*streams)->speaker_said));
    {
      std::lock_guard lock(state->m);
      if (state->stopped) return;
      state->loop = &loop;
    }
    loop.exec();
    std::lock_guard lock(state->m);
    state->loop = nullptr;
  });
  Word word = first.get();
  if (auto* failed = std::get_if<std::string>(&word)) {
    t->thread.join();
    return util::err(std::move(*failed));
  }
  auto& [microphone, speaker] = std::get<0>(word);
  t->microphone = microphone;
  t->speaker = speaker;
  log::say("voice devices: microphone: " + microphone + "; speaker: " + speaker);
  return Devices(std::move(t));
}

std::string format_name(QAudioFormat::SampleFormat format) {
  switch (format) {
    case QAudioFormat::UInt8:
      return "u8";
    case QAudioFormat::Int16:
      return "i16";
    case QAudioFormat::Int32:
      return "i32";
    case QAudioFormat::Float:
      return "f32";
    default:
      break;
  }
  return "unknown";
}

std::optional<std::string> unhandled(const QAudioFormat& format, const std::string& whose) {
  const auto f = format.sampleFormat();
  if (f == QAudioFormat::Float || f == QAudioFormat::Int16) return std::nullopt;
  return "the " + whose + "'s sample format (" + format_name(f) + ") is not handled";
}

std::string describe(const QAudioDevice& device, const QAudioFormat& format) {
  return describe(named(device.description().toStdString(), device.id().toStdString()), format.sampleRate(),
                  format.channelCount(), format_name(format.sampleFormat()));
}

}  // namespace audio
