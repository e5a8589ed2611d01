// The window's side of a voice talk, against a fake session: starting, the updates, the
// tick rules, requests, the audio answer and every end.
#include "window_talk/talk.h"

namespace window::test {
namespace {

using U = voice::Update;
using namespace std::chrono_literals;

// A session that only records what the window tells it, until it is told to stop. Its
// thread keeps the record alive: it may outlive the test, as the window never joins it.
struct FakeSession {
  struct Log {
    std::mutex m;
    std::vector<voice::Cmd> told;
  };
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::optional<voice::Sender<voice::Update>> updates;
  std::optional<std::string> refuse;
  bool off = false;
  int started = 0;
  voice::SharedQueue queue;

  util::Result<std::optional<voice::Voice>> start(voice::Sender<voice::Update> tx) {
    if (refuse) return util::err(*refuse);
    if (off) return std::optional<voice::Voice>();
    ++started;
    updates.emplace(std::move(tx));
    auto [cmd_tx, cmd_rx] = voice::channel<voice::Cmd>();
    queue = std::make_shared<voice::Playback>();
    std::thread t([log = log, rx = std::move(cmd_rx)]() mutable {
      while (auto c = rx.recv()) {
        const bool stop = std::holds_alternative<voice::Cmd::Stop>(c->value);
        {
          std::lock_guard lock(log->m);
          log->told.push_back(std::move(*c));
        }
        if (stop) return;
      }
    });
    return std::optional<voice::Voice>(voice::Voice(std::move(cmd_tx), voice::Control(), queue, std::move(t)));
  }
  template <class C>
  int count() {
    std::lock_guard lock(log->m);
    return static_cast<int>(std::count_if(log->told.begin(), log->told.end(),
                                          [](const voice::Cmd& c) { return std::holds_alternative<C>(c.value); }));
  }
};

class Voice : public Talk {
 protected:
  std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
  int audio_opened = 0;
  std::optional<std::string> audio_fails;

  void SetUp() override {
    serve({});
    open_with([this](firstrun::Means& m) {
      m.voice = [s = session](bool on, const std::optional<std::filesystem::path>&, std::string_view,
                              voice::Sender<voice::Update> tx) -> util::Result<std::optional<voice::Voice>> {
        if (!on) return std::optional<voice::Voice>();
        return s->start(std::move(tx));
      };
      m.audio = [this](voice::Mic, voice::SharedQueue) -> util::Result<std::shared_ptr<audio::Devices>> {
        ++audio_opened;
        if (audio_fails) return util::err(*audio_fails);
        // Devices that stand for the open microphone and speaker.
        return std::shared_ptr<audio::Devices>();
      };
      m.hidden = [](kit::App&) { return false; };
    });
    act([](Cabwright& w, Cabwright::Cx&) { w.settings.voice = true; });
    show({});
  }
  void toggle() {
    act([](Cabwright& w, Cabwright::Cx& cx) { w.toggle_voice(cx); });
  }
  void heard(bead::Heard h, std::optional<std::uint64_t> serial = std::nullopt) {
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.voice_heard(serial.value_or(w.talk_serial), std::move(h), cx); });
  }
  void update(voice::Update u) { heard(bead::Heard{std::move(u)}); }
  void tick() { heard(bead::Heard{bead::Heard::Tick{}}); }
  void live() {
    toggle();
    ASSERT_TRUE(st().voice_talk);
    update(U{U::Started{}});
  }
  void pass(std::chrono::seconds s) { *clock += s; }
};

TEST_F(Voice, StartingShowsTheSessionAndStopEndsIt) {
  toggle();
  ASSERT_TRUE(st().voice_talk);
  EXPECT_EQ(st().talk_serial, 1u);
  EXPECT_TRUE(shows("starting…")) << dump();
  EXPECT_TRUE(shows("stop button"));
  update(U{U::Started{}});
  EXPECT_TRUE(shows("0 min · $0.00")) << dump();
  EXPECT_TRUE(shows("listening"));
  ASSERT_TRUE(driver->click("stop button"));
  driver->run_until_parked();
  EXPECT_FALSE(st().voice_talk);
  ASSERT_TRUE(driver->run_until([&] { return session->count<voice::Cmd::Stop>() == 1; }, 5000ms));
}

TEST_F(Voice, AFailedStartSaysWhyAndTheNextAttemptClearsIt) {
  session->refuse = "no voice key is kept";
  toggle();
  EXPECT_FALSE(st().voice_talk);
  EXPECT_TRUE(shows("no voice key is kept"));
  session->refuse.reset();
  session->off = true;
  toggle();
  EXPECT_FALSE(st().voice_refusal);
  EXPECT_FALSE(st().voice_talk) << "voice switched off starts nothing";
}

TEST_F(Voice, TheIdleLimitCountsFromTheLastActivity) {
  struct Case {
    std::uint8_t idle;
    std::chrono::seconds limit;
  };
  for (const Case c : {Case{5, 300s}, Case{0, 60s}, Case{90, 3600s}}) {
    act([&](Cabwright& w, Cabwright::Cx&) { w.settings.voice_idle = c.idle; });
    live();
    pass(c.limit - 1s);
    tick();
    EXPECT_TRUE(st().voice_talk) << int(c.idle);
    pass(1s);
    tick();
    EXPECT_FALSE(st().voice_talk) << int(c.idle);
  }
}

TEST_F(Voice, NoIdleEndBeforeTheStartOrWhileAnAnswerIsAwaited) {
  toggle();
  pass(3600s);
  tick();
  EXPECT_TRUE(st().voice_talk) << "not live yet";
  update(U{U::Started{}});
  act([](Cabwright& w, Cabwright::Cx&) { w.voice_talk->working = true; });
  pass(3600s);
  tick();
  EXPECT_TRUE(st().voice_talk) << "working";
  EXPECT_TRUE(shows("cy is working")) << dump();
}

TEST_F(Voice, TheMeterAndTheSpeakingState) {
  live();
  pass(61s);
  tick();
  EXPECT_EQ(st().voice_talk->meter_text, "1 min · $0.05");
  {
    std::lock_guard lock(session->queue->mutex);
    session->queue->queue.samples.assign(24, 0);
  }
  tick();
  EXPECT_EQ(st().voice_talk->shown_state.value, voice::State::Speaking);
  {
    std::lock_guard lock(session->queue->mutex);
    session->queue->queue.samples.clear();
  }
  *clock += 500ms;
  tick();
  EXPECT_EQ(st().voice_talk->shown_state.value, voice::State::Speaking) << "0.6 s after the queue ran dry";
  *clock += 100ms;
  tick();
  EXPECT_EQ(st().voice_talk->shown_state.value, voice::State::Listening);
  {
    std::lock_guard lock(session->queue->mutex);
    session->queue->queue.samples.assign(23, 0);
  }
  update(U{U::Interrupted{}});
  tick();
  EXPECT_EQ(st().voice_talk->shown_state.value, voice::State::Listening) << "fewer than 24 samples are quiet";
}

TEST_F(Voice, UpdatesOfAnEndedSessionChangeNothing) {
  live();
  const std::uint64_t old = st().talk_serial;
  toggle();
  toggle();
  ASSERT_EQ(st().talk_serial, old + 1);
  heard(bead::Heard{U{U::Heard{voice::Piece{"from before", 0, 1}}}}, old);
  heard(bead::Heard{U{U::Ended{"bye"}}}, old);
  EXPECT_TRUE(st().voice_talk);
  EXPECT_TRUE(st().voice_talk->caption.line().empty());
}

TEST_F(Voice, ClosedEndsQuietlyAndFailedSaysWhy) {
  live();
  update(U{U::Heard{voice::Piece{"hello there", 0, 1}}});
  EXPECT_TRUE(shows("hello there")) << dump();
  update(U{U::Ended{"done"}});
  EXPECT_FALSE(st().voice_talk);
  EXPECT_FALSE(st().voice_refusal);
  live();
  update(U{U::Failed{"the service refused the key"}});
  EXPECT_FALSE(st().voice_talk);
  EXPECT_EQ(st().voice_refusal.value_or(""), "the service refused the key");
}

TEST_F(Voice, ARequestIsSentAsMailOrRefusedWithALine) {
  live();
  yard->result("Mail", "{}");
  update(U{U::Request{"tell cy hello"}});
  ASSERT_TRUE(until([&](const Cabwright&) { return yard->bodies("Mail").size() == 1; }));
  EXPECT_EQ(yard->bodies("Mail")[0], R"({"to":"cy","text":"tell cy hello","actor":"ann"})");
  EXPECT_TRUE(st().voice_talk->working);
  // Without a client nothing can go: the session is told, and is not left working.
  act([](Cabwright& w, Cabwright::Cx&) { w.shown_yard().client.reset(); });
  update(U{U::Request{"again"}});
  EXPECT_FALSE(st().voice_talk->working);
  EXPECT_EQ(st().voice_talk->refusal.value_or(""), "the yard is away, so nothing was sent");
  EXPECT_TRUE(shows("the yard is away, so nothing was sent"));
  EXPECT_TRUE(driver->run_until([&] { return session->count<voice::Cmd::Refused>() == 1; }, 5000ms));
}

TEST_F(Voice, TheAudioAnswerEndsTheSessionWhenItFails) {
  audio_fails = "no microphone here";
  toggle();
  update(U{U::Started{}});
  ASSERT_TRUE(until([](const Cabwright& w) { return !w.voice_talk; }));
  EXPECT_EQ(audio_opened, 1);
  EXPECT_EQ(st().voice_refusal.value_or(""), "no microphone here");
}

TEST_F(Voice, TurningToAnotherRowEndsTheSession) {
  live();
  show({}, "bo");
  EXPECT_FALSE(st().voice_talk);
}

}  // namespace
}  // namespace window::test
