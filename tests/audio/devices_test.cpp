// A tone through Qt Multimedia on a sound server of the test's own: played on the null
// speaker, heard again on its monitor as the default microphone.
#include "audio/devices.h"
#include "audio/load.h"

#include "support/qt_app.h"
#include "support/scratch.h"
#include "support/sound_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <fstream>

namespace {

// The sound server must be named before the audio system first connects.
support::SoundServer& server() {
  static support::SoundServer s;
  return s;
}
const bool named = [] {
  ::setenv("PULSE_SERVER", server().address().c_str(), 1);
  return true;
}();

struct Heard {
  std::mutex m;
  std::condition_variable cv;
  std::size_t blocks = 0;
  std::int16_t loudest = 0;

  std::optional<util::Receiver<voice::Cmd>> commands;

  // The session's end of the microphone, read on the audio thread as each block is sent.
  voice::Mic mic() {
    auto [tx, rx] = util::channel<voice::Cmd>();
    commands.emplace(std::move(rx));
    commands->on_ready([this] {
      std::lock_guard lock(m);
      while (auto c = commands->try_recv()) {
        ++blocks;
        for (auto s : std::get<voice::Cmd::Samples>(c->value).samples) {
          loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(s)));
        }
      }
      cv.notify_all();
    });
    return voice::Mic(std::move(tx));
  }
  // Every microphone end is gone.
  bool let_go() const { return commands->ended(); }
  // The limit only ends a test that has already failed.
  bool wait_for(const std::function<bool()>& done) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(20), done);
  }
};

TEST(Devices, ATonePlayedIsHeardAgain) {
  ASSERT_TRUE(named && server().running()) << "pulseaudio did not start";
  auto queue = std::make_shared<voice::Playback>();
  {
    std::lock_guard lock(queue->mutex);
    for (int i = 0; i < audio::RATE * 2; ++i) {
      queue->queue.samples.push_back(static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 440 * i / audio::RATE)));
    }
    queue->queue.speech_end = queue->queue.samples.size();
  }
  Heard heard;
  auto devices = audio::consenting(heard.mic(), queue);
  ASSERT_TRUE(devices.ok()) << devices.error();
  EXPECT_EQ(devices->speaker(), "Null Output, id speaker (48000 Hz, 2 ch, f32)");
  // Floats to the speaker, 16-bit samples at a rate of its own from the microphone.
  EXPECT_NE(devices->microphone().find("id heard (44100 Hz, 1 ch, i16)"), std::string::npos) << devices->microphone();
  EXPECT_TRUE(heard.wait_for([&] { return heard.loudest > 8000; })) << "loudest heard: " << heard.loudest;
}

TEST(Devices, DroppingThemClosesBothAndLetsTheSessionGo) {
  ASSERT_TRUE(named && server().running());
  Heard heard;
  auto queue = std::make_shared<voice::Playback>();
  {
    auto devices = audio::consenting(heard.mic(), queue);
    ASSERT_TRUE(devices.ok()) << devices.error();
    EXPECT_TRUE(heard.wait_for([&] { return heard.blocks > 0; }));
    EXPECT_FALSE(heard.let_go());
  }
  // Both callbacks are gone with their streams: nothing holds the microphone end or the queue.
  EXPECT_TRUE(heard.let_go());
  EXPECT_EQ(queue.use_count(), 1);
}

// The program opens the devices through the module it loads at the first voice session.
TEST(Devices, OpenedThroughTheModuleATonePlayedIsHeardAgainAndDroppingThemLetsGo) {
  ASSERT_TRUE(named && server().running());
  auto open = audio::load_from({"/nowhere/" + std::string(audio::MODULE), AUDIO_MODULE});
  ASSERT_TRUE(open.ok()) << open.error();
  auto queue = std::make_shared<voice::Playback>();
  {
    std::lock_guard lock(queue->mutex);
    for (int i = 0; i < audio::RATE; ++i) {
      queue->queue.samples.push_back(static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 440 * i / audio::RATE)));
    }
    queue->queue.speech_end = queue->queue.samples.size();
  }
  Heard heard;
  {
    auto devices = (*open)(heard.mic(), queue);
    ASSERT_TRUE(devices.ok()) << devices.error();
    ASSERT_NE(*devices, nullptr);
    EXPECT_EQ((*devices)->speaker(), "Null Output, id speaker (48000 Hz, 2 ch, f32)");
    EXPECT_TRUE(heard.wait_for([&] { return heard.loudest > 8000; })) << "loudest heard: " << heard.loudest;
  }
  EXPECT_TRUE(heard.let_go());
  EXPECT_EQ(queue.use_count(), 1);
}

TEST(Devices, WithoutTheModuleTheOperatorReadsWhyAndWhereItIsLookedFor) {
  const std::string name = audio::MODULE;
  EXPECT_EQ(audio::module_places("/opt/cw/bin", "../lib/cabwright"),
            (std::vector<std::filesystem::path>{"/opt/cw/bin/" + name, "/opt/cw/lib/cabwright/" + name}));
  EXPECT_TRUE(audio::module_places("", "../lib/cabwright").empty());

  struct Case {
    std::vector<std::filesystem::path> places;
    std::string because;
  };
  support::Scratch scratch;
  const auto junk = scratch / name;
  std::ofstream(junk) << "not a library";
  for (const auto& c : std::vector<Case>{{{}, "it is not installed beside the program"},
                                         {{"/nowhere/" + name}, "it is not installed beside the program"},
                                         {{junk}, junk.string()}}) {
    auto open = audio::load_from(c.places);
    ASSERT_FALSE(open.ok());
    EXPECT_EQ(open.error().rfind("cabwright cannot open audio here: its audio module could not be loaded (", 0), 0u)
        << open.error();
    EXPECT_NE(open.error().find(c.because), std::string::npos) << open.error();
  }
}

TEST(Devices, OnlyFloatAndSixteenBitSamplesAreHandled) {
  struct Case {
    QAudioFormat::SampleFormat format;
    std::optional<std::string> speaker;
  };
  for (const auto& c : std::vector<Case>{{QAudioFormat::Float, std::nullopt},
                                         {QAudioFormat::Int16, std::nullopt},
                                         {QAudioFormat::UInt8, "the speaker's sample format (u8) is not handled"},
                                         {QAudioFormat::Int32, "the speaker's sample format (i32) is not handled"}}) {
    QAudioFormat f;
    f.setSampleFormat(c.format);
    EXPECT_EQ(audio::unhandled(f, "speaker"), c.speaker);
  }
}

}  // namespace
