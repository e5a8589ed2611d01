// The voice session against the fake speech service: the event protocol, the queue, the
// flights of requests, closing, and stopping from the window.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "authority.h"
#include "json/json.h"
#include "support/fake_speech.h"
#include "voice/start.h"

namespace {

using namespace std::chrono_literals;
using support::FakeSpeech;
using voice::Cmd;
using voice::Update;

testing::Environment* const authority = testing::AddGlobalTestEnvironment(new voicetest::Authority);

constexpr const char* STARTED = R"({"type":"session.started","session":{"id":"s-1"}})";

std::string piece(std::string_view text, std::uint64_t start, std::uint64_t end) {
  return json::write(json::Value::object(
      {{"type", "session.input_transcript.delta"}, {"delta", text}, {"start_ms", start}, {"end_ms", end}}));
}

std::string audio(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  for (auto s : samples) {
    bytes += static_cast<char>(static_cast<std::uint16_t>(s) & 0xff);
    bytes += static_cast<char>(static_cast<std::uint16_t>(s) >> 8);
  }
  return json::write(json::Value::object({{"type", "session.output_audio.delta"}, {"delta", voice::base64(bytes)}}));
}

std::string delegation(std::string_view id) {
  return json::write(json::Value::object(
      {{"type", "session.delegation.created"}, {"delegation", json::Value::object({{"id", id}})}, {"offset_ms", 10}}));
}

std::vector<std::int16_t> tone(std::size_t n) { return std::vector<std::int16_t>(n, 8000); }

std::string update_name(const Update& u) {
  constexpr const char* NAMES[] = {"Started", "Interrupted", "Heard", "Taken", "Request", "Ended", "Failed"};
  return NAMES[u.value.index()];
}

json::Value parsed(const std::string& text) { return json::parse(text).value(); }

// One session run on its own thread against the fake, with the window's ends held here.
class Live {
 public:
  explicit Live(voice::Timing timing = quick(), bool start = true) : fake(voicetest::Authority::pki()) {
    if (start) fake.on("session.start", {STARTED});
    auto [c, cr] = voice::channel<Cmd>();
    auto [u, ur] = voice::channel<Update>();
    commands_.emplace(std::move(c));
    updates_.emplace(std::move(ur));
    voice::Service service{fake.address(), 5000ms, 5000ms, {}, timing};
    thread_ = std::thread(voice::run, service, "sk-test-key", "Ana", std::move(cr), queue, control, std::move(u));
  }
  ~Live() {
    control.stop();
    commands_.reset();
    thread_.join();
  }
  static voice::Timing quick() { return voice::Timing{5000ms, 0ms, 0ms, 10ms}; }

  void send(Cmd::Samples s) { (*commands_).send(Cmd{std::move(s)}); }
  template <class C>
  void send(C c) {
    (*commands_).send(Cmd{std::move(c)});
  }

  // The next update, within a bound.
  std::optional<Update> next() { return updates_->recv_until(std::chrono::steady_clock::now() + 10s); }
  // Updates up to and with the first of kind T.
  template <class T>
  T until() {
    for (;;) {
      auto u = next();
      if (!u) {
        ADD_FAILURE() << "no update of the kind awaited";
        return T{};
      }
      seen.push_back(*u);
      if (auto* t = std::get_if<T>(&u->value)) return *t;
    }
  }
  // Whether the session ended and let its updates go, after these updates.
  bool closed_after(std::vector<std::string>& rest) {
    while (auto u = next()) rest.push_back(update_name(*u));
    return updates_->ended();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& u : seen) out.push_back(update_name(u));
    return out;
  }
  voice::Queue queued() {
    std::lock_guard lock(queue->mutex);
    return queue->queue;
  }

  FakeSpeech fake;
  voice::SharedQueue queue = std::make_shared<voice::Playback>();
  voice::Control control;
  std::vector<Update> seen;

 private:
  std::optional<voice::Sender<Cmd>> commands_;
  std::optional<voice::Receiver<Update>> updates_;
  std::thread thread_;
};

TEST(Session, StartsWithItsEventAndTheInstructions) {
  Live live;
  live.until<Update::Started>();
  auto starts = live.fake.texts_of("session.start");
  ASSERT_EQ(starts.size(), 1u);
  std::string text = voice::instructions("Ana");
  EXPECT_EQ(starts[0], R"({"type":"session.start","event_id":"xq-start","session":{"model":"gpt-live-1","instructions":)" +
                           json::quote(text) +
                           R"(,"audio":{"format":{"type":"audio/pcm","rate":24000}},"delegation":{"type":"client","acknowledgement_delay_ms":800},"store":false}})");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 33);
  EXPECT_NE(text.find("The person is talking with Ana in the yard;"), std::string::npos);
  EXPECT_NE(text.find("\n  Ana asked, even if it asks nothing of the yard.\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("yard fact you have not been given in this session."));
  EXPECT_EQ(live.fake.upgrades()[0].header("Authorization"), "Bearer sk-test-key");
  EXPECT_NE(voicetest::Authority::log_text().find("voice session started"), std::string::npos);
}

TEST(Session, TheCounterpartsNameIsCleanedForTheInstructions) {
  EXPECT_NE(voice::instructions(" \tBo\x01 \n b ").find("talking with Bo b in"), std::string::npos);
  EXPECT_NE(voice::instructions("\x02 ").find("talking with them in"), std::string::npos);
  std::string name = voice::instructions(std::string(70, 'n'));
  EXPECT_NE(name.find("talking with " + std::string(64, 'n') + " in"), std::string::npos);
}

TEST(Session, SamplesGoOutOnlyBetweenTheStartAndTheClose) {
  Live live(Live::quick(), false);
  live.send(Cmd::Samples{{1, 2}});
  live.send(Cmd::Asked{false});
  ASSERT_TRUE(live.fake.wait_text("session.thinking.append"));
  EXPECT_TRUE(live.fake.texts_of("session.input_audio.append").empty());
  live.fake.event(STARTED);
  live.until<Update::Started>();
  live.send(Cmd::Samples{{1, 2, -1}});
  ASSERT_TRUE(live.fake.wait_text("session.input_audio.append"));
  EXPECT_EQ(live.fake.texts_of("session.input_audio.append")[0],
            R"({"type":"session.input_audio.append","audio":"AQACAP//"})");
  live.send(Cmd::Stop{});
  live.send(Cmd::Samples{{3}});
  live.send(Cmd::Asked{false});
  ASSERT_TRUE(live.fake.wait_text("session.thinking.append", 2));
  EXPECT_EQ(live.fake.texts_of("session.input_audio.append").size(), 1u);
  EXPECT_EQ(live.fake.texts_of("session.close"), (std::vector<std::string>{R"({"type":"session.close","event_id":"xq-close"})"}));
  live.send(Cmd::Stop{});  // closes once
  live.fake.event(R"({"type":"session.closed","reason":"client_closed"})");
  EXPECT_EQ(live.until<Update::Ended>().reason, "client_closed");
  std::vector<std::string> rest;
  EXPECT_TRUE(live.closed_after(rest));
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(live.fake.texts_of("session.close").size(), 1u);
}

TEST(Session, APieceStarting2000MsAfterTheLastEndInterruptsTheSpeech) {
  Live live;
  live.until<Update::Started>();
  live.fake.event(piece("check", 0, 100));  // the first piece begins anew
  live.until<Update::Interrupted>();
  live.fake.event(audio(tone(480)));
  live.fake.event(piece(" the", 2099, 2200));  // 1999 ms on: the same utterance
  live.fake.event(piece("build", 4200, 4300));  // 2000 ms on: a new one
  live.until<Update::Interrupted>();
  EXPECT_EQ(live.names(), (std::vector<std::string>{"Started", "Heard", "Interrupted", "Heard", "Heard", "Interrupted"}));
  auto q = live.queued();
  EXPECT_TRUE(q.samples.empty());
  EXPECT_EQ(q.dropped, 480u);
  EXPECT_EQ(q.played, 480u);
  EXPECT_EQ(q.epoch, 2u);
  // An empty piece reaches the window and changes nothing else.
  live.fake.event(piece("", 9000, 9100));
  EXPECT_EQ(live.until<Update::Heard>().piece, (voice::Piece{"", 9000, 9100}));
  live.fake.event(piece("logs", 4400, 4500));
  EXPECT_EQ(live.until<Update::Heard>().piece.text, "logs");
  EXPECT_EQ(live.queued().epoch, 2u);
}

TEST(Session, LoudSpeechInsideTheDiscardWindowIsThrownAndCounted) {
  auto timing = Live::quick();
  timing.discard = std::chrono::hours(1);
  {
    Live live(timing);
    live.until<Update::Started>();
    live.fake.event(piece("stop", 0, 100));
    live.until<Update::Interrupted>();
    live.fake.event(audio(tone(480)));
    live.fake.event(audio(std::vector<std::int16_t>(480, 0)));
    live.fake.event(piece(" now", 150, 200));
    live.until<Update::Heard>();
    auto q = live.queued();
    EXPECT_TRUE(q.samples.empty());
    EXPECT_EQ(q.thrown, 480u);
    EXPECT_EQ(q.played, 0u);
    live.fake.event(R"({"type":"session.closed","reason":"done"})");
    live.until<Update::Ended>();
    std::vector<std::string> rest;
    EXPECT_TRUE(live.closed_after(rest));
  }
  EXPECT_NE(voicetest::Authority::log_text().find("voice session: speaking over the voice dropped 0 ms of its queued "
                                                  "speech and threw away 20 ms of speech the server had already sent"),
            std::string::npos);
}

struct QueueCase {
  const char* name;
  std::size_t queued;       // loud samples queued first
  std::vector<std::int16_t> delta;
  std::size_t left;         // queued after the delta
  std::uint64_t played;
};

class QueueRules : public testing::TestWithParam<QueueCase> {};

TEST_P(QueueRules, Append) {
  voice::Queue q;
  auto now = voice::Queue::Clock::now();
  if (GetParam().queued > 0) q.speech(tone(GetParam().queued), now);
  q.speech(GetParam().delta, now);
  EXPECT_EQ(q.samples.size(), GetParam().left);
  EXPECT_EQ(q.played, GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(
    Session, QueueRules,
    testing::Values(QueueCase{"the_60_s_bound", 1'440'000, tone(480), 1'440'000, 480},
                    QueueCase{"quiet_after_the_speech_is_queued", 480, std::vector<std::int16_t>(240, 1), 720, 0},
                    QueueCase{"quiet_with_no_speech_waiting_is_skipped", 0, std::vector<std::int16_t>(240, 1), 0, 240},
                    QueueCase{"an_empty_delta", 0, {}, 0, 0},
                    QueueCase{"just_loud", 0, std::vector<std::int16_t>(100, 104), 100, 0},
                    QueueCase{"just_quiet", 0, std::vector<std::int16_t>(100, 103), 0, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Session, TheSpeakerDropsTheQuietTailOnceTheSpeechIsPlayed) {
  voice::Queue q;
  auto now = voice::Queue::Clock::now();
  q.speech(tone(150), now);
  q.speech(std::vector<std::int16_t>(100, 0), now);
  std::vector<std::int16_t> block(voice::SPEAKER_STEP);
  EXPECT_EQ(q.take(block), 120u);
  EXPECT_EQ(q.samples.size(), 130u);
  EXPECT_EQ(q.take(block), 120u);  // played 240 passes the speech's end at 150
  EXPECT_TRUE(q.samples.empty());
  EXPECT_EQ(q.played, 250u);
  EXPECT_EQ(q.take(block), 0u);
}

TEST(Session, AnAskForASecretTellsTheVoiceNothing) {
  Live live;
  live.until<Update::Started>();
  live.send(Cmd::Asked{true});
  live.send(Cmd::Asked{false});
  ASSERT_TRUE(live.fake.wait_text("session.thinking.append"));
  auto sent = live.fake.texts_of("session.thinking.append");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], json::write(json::Value::object({{"type", "session.thinking.append"},
                                                      {"event_id", "xq-1"},
                                                      {"delegation_id", nullptr},
                                                      {"content", voice::DECISION_WAITS}})));
}

TEST(Session, AnAnswerWithNoRequestInFlightSendsNothing) {
  Live live;
  live.until<Update::Started>();
  live.send(Cmd::Answered{"nobody asked"});
  live.send(Cmd::Refused{"nor this"});
  live.send(Cmd::Asked{false});
  ASSERT_TRUE(live.fake.wait_text("session.thinking.append"));
  EXPECT_TRUE(live.fake.texts_of("session.commentary.append").empty());
  EXPECT_EQ(live.fake.texts_of("session.thinking.append").size(), 1u);
}

TEST(Session, TwoDelegationsInFlightSettleTheLaterOne) {
  Live live;
  live.until<Update::Started>();
  live.fake.event(piece("Hi, check the build.", 0, 500));
  live.fake.event(delegation("d-1"));
  EXPECT_EQ(live.until<Update::Request>().text, "check the build.");
  live.fake.event(piece("And the logs.", 9000, 9500));
  live.fake.event(delegation("d-2"));
  live.fake.event(delegation("d-3"));
  ASSERT_TRUE(live.fake.wait_text("session.thinking.append", 3));
  live.send(Cmd::Answered{"  The build is green.  "});
  EXPECT_EQ(live.until<Update::Request>().text, "And the logs.");
  live.send(Cmd::Answered{"The logs are clean."});
  ASSERT_TRUE(live.fake.wait_text("session.commentary.append", 2));
  auto spoken = live.fake.texts_of("session.commentary.append");
  EXPECT_EQ(parsed(spoken[0]), json::Value::object({{"type", "session.commentary.append"},
                                                    {"event_id", "xq-4"},
                                                    {"delegation_id", "d-1"},
                                                    {"content", "The build is green."}}));
  EXPECT_EQ(*parsed(spoken[1]).find("delegation_id"), json::Value("d-3"));
  auto acks = live.fake.texts_of("session.thinking.append");
  EXPECT_EQ(parsed(acks[2]), json::Value::object({{"type", "session.thinking.append"},
                                                  {"event_id", "xq-3"},
                                                  {"delegation_id", "d-3"},
                                                  {"content", ""}}));
  auto names = live.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Taken"), 2);
}

TEST(Session, TypedMailIsAnsweredAloudWithoutADelegation) {
  Live live;
  live.until<Update::Started>();
  live.send(Cmd::TypedSent{});
  live.send(Cmd::Answered{"Done."});
  ASSERT_TRUE(live.fake.wait_text("session.commentary.append"));
  EXPECT_EQ(*parsed(live.fake.texts_of("session.commentary.append")[0]).find("delegation_id"), json::Value(nullptr));
}

TEST(Session, AnExpiredSessionClosesAndEndsAsExpired) {
  Live live(Live::quick(), false);
  auto past = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() - 5;
  live.fake.on("session.start", {json::write(json::Value::object(
                                    {{"type", "session.started"},
                                     {"session", json::Value::object({{"id", "s"}, {"expires_at", past}})}}))});
  live.fake.on("session.close", {R"({"type":"session.closed","reason":"client_closed"})"});
  EXPECT_EQ(live.until<Update::Ended>().reason, "expired");
  EXPECT_EQ(live.fake.texts_of("session.close").size(), 1u);
  EXPECT_NE(voicetest::Authority::log_text().find("voice session ended: expired"), std::string::npos);
}

TEST(Session, WithoutAnAnswerToItsCloseTheSessionEndsAfterTheTimeOut) {
  auto timing = Live::quick();
  timing.close = 30ms;
  Live live(timing);
  live.until<Update::Started>();
  live.send(Cmd::Stop{});
  EXPECT_EQ(live.until<Update::Ended>().reason, "close_requested");
  std::vector<std::string> rest;
  EXPECT_TRUE(live.closed_after(rest));
  EXPECT_TRUE(rest.empty());
}

TEST(Session, ACloseFrameEndsTheSession) {
  Live live;
  live.until<Update::Started>();
  live.fake.send(support::ws_frame(8, "\x03\xe8"));
  EXPECT_EQ(live.until<Update::Ended>().reason, "close_requested");
}

TEST(Session, ErrorsAfterTheStartAreLoggedWithTheirEventId) {
  Live live;
  live.until<Update::Started>();
  live.fake.event(R"({"type":"error","error":{"message":"no such delegation","code":"x","client_event_id":"xq-7"}})");
  live.fake.event(R"({"type":"error","error":{"message":"too long"},"client_event_id":"xq-8"})");
  live.fake.event(R"({"type":"error","error":{"message":"slow down sk-abc123"}})");
  live.fake.event("not json");
  live.fake.event(R"({"kind":"x"})");
  live.fake.event(R"({"type":"session.output_audio.delta","delta":"AAA"})");
  live.fake.event(R"({"type":"session.output_audio.delta","delta":"AA=="})");
  live.fake.event(R"({"type":"session.delegation.created","delegation":{}})");
  live.fake.event(R"({"type":"session.commentary.appended","client_event_id":"xq-1"})");
  live.fake.event(piece("sync", 0, 1));
  live.until<Update::Heard>();
  std::string log = voicetest::Authority::log_text();
  for (const char* line : {"voice append refused (xq-7): no such delegation\n",
                           "voice append refused (xq-8): too long\n", "voice append refused: slow down sk-…\n",
                           "voice session: an event that could not be read (not JSON: ",
                           "voice session: an event that could not be read (an event with no type)\n",
                           "voice session: an event that could not be read (audio delta is not base64: ",
                           "voice session: an event that could not be read (an audio delta of an odd number of bytes)\n",
                           "voice session: an event that could not be read (a delegation with no id)\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(live.names(), (std::vector<std::string>{"Started", "Heard"}));
}

TEST(Session, AnErrorBeforeTheStartRefusesTheSession) {
  Live live(Live::quick(), false);
  live.fake.on("session.start", {R"({"type":"error","error":{"message":"bad key sk-live\u0007XYZ"}})"});
  EXPECT_EQ(live.until<Update::Failed>().sentence, "bad key sk-…XYZ");
  EXPECT_NE(voicetest::Authority::log_text().find("voice session refused: bad key sk-…"), std::string::npos);
  std::vector<std::string> rest;
  EXPECT_TRUE(live.closed_after(rest));
  EXPECT_TRUE(rest.empty());
}

TEST(Session, ALostConnectionEndsAStartedSession) {
  Live live;
  live.until<Update::Started>();
  live.fake.hang_up();
  EXPECT_EQ(live.until<Update::Ended>().reason, "the connection ended without a close frame");
  EXPECT_NE(voicetest::Authority::log_text().find("voice session ended: the connection ended without a close frame"),
            std::string::npos);
}

TEST(Session, A401RefusesTheSessionWithTheKeyMasked) {
  Live live(Live::quick(), false);
  live.fake.refuse(401, R"({"error":{"message":"Incorrect API key provided: sk-test-key."}})");
  std::string sentence = live.until<Update::Failed>().sentence;
  EXPECT_EQ(sentence, "OpenAI refused the connection: HTTP/1.1 401 Unauthorized "
                      R"({"error":{"message":"Incorrect API key provided: sk-…."}})");
  EXPECT_NE(voicetest::Authority::log_text().find("voice session refused: " + sentence), std::string::npos);
}

// The names of this process's threads.
std::vector<std::string> thread_names() {
  std::vector<std::string> out;
  DIR* d = opendir("/proc/self/task");
  while (dirent* e = d ? readdir(d) : nullptr) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string name;
    std::getline(in, name);
    out.push_back(name);
  }
  if (d) closedir(d);
  return out;
}

class Started : public testing::Test {
 protected:
  void SetUp() override { setenv("CABWRIGHT_OPENAI_KEY", "sk-from-env", 1); }
  void TearDown() override { unsetenv("CABWRIGHT_OPENAI_KEY"); }
  util::Result<std::optional<voice::Voice>> start(const std::string& address) {
    voice::Service service{address, 5000ms, 5000ms, {}, Live::quick()};
    return voice::start_session(true, std::nullopt, "Ana", std::move(updates.first), service);
  }
  std::optional<Update> next() { return updates.second.recv_until(std::chrono::steady_clock::now() + 10s); }
  std::pair<voice::Sender<Update>, voice::Receiver<Update>> updates = voice::channel<Update>();
};

TEST_F(Started, DroppingTheHandleWhileTheSessionWaitsEndsItWithoutAWord) {
  FakeSpeech fake(voicetest::Authority::pki());
  fake.on("session.start", {STARTED});
  {
    auto voice = start(fake.address());
    ASSERT_TRUE(voice.ok() && voice->has_value());
    auto got = next();
    ASSERT_TRUE(got);
    EXPECT_EQ(update_name(*got), "Started");
  }
  auto after = next();
  EXPECT_FALSE(after) << update_name(*after);
  EXPECT_TRUE(updates.second.ended());
  EXPECT_TRUE(fake.wait_gone());
  EXPECT_TRUE(fake.texts_of("session.close").empty());
}

TEST_F(Started, DroppingTheHandleDuringTheConnectLeavesTheWaitToTheHangUpThread) {
  // A listener that never answers: the TLS handshake waits.
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  socklen_t len = sizeof sa;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
  ASSERT_EQ(::listen(listener, 4), 0);
  {
    auto voice = start("wss://localhost:" + std::to_string(ntohs(sa.sin_port)) + "/v1/live/sessions");
    ASSERT_TRUE(voice.ok() && voice->has_value());
  }
  auto names = thread_names();
  EXPECT_NE(std::find(names.begin(), names.end(), "voice hang-up"), names.end());
  ::close(listener);  // the waiting connection is reset
  auto after = next();
  EXPECT_FALSE(after) << update_name(*after);
  EXPECT_TRUE(updates.second.ended());
}

TEST_F(Started, StopAsksTheServiceToCloseAndWaitsForIt) {
  FakeSpeech fake(voicetest::Authority::pki());
  fake.on("session.start", {STARTED});
  fake.on("session.close", {R"({"type":"session.closed","reason":"client_closed"})"});
  auto voice = start(fake.address());
  ASSERT_TRUE(voice.ok() && voice->has_value());
  ASSERT_TRUE(next());
  std::move(**voice).stop();
  voice->reset();
  EXPECT_EQ(next(), (Update{Update::Ended{"client_closed"}}));
}

TEST_F(Started, VoiceSwitchedOffStartsNothingEvenWithoutAKey) {
  unsetenv("CABWRIGHT_OPENAI_KEY");
  auto voice = voice::start_session(false, std::nullopt, "Ana", std::move(updates.first), {});
  ASSERT_TRUE(voice.ok());
  EXPECT_FALSE(voice->has_value());
}

TEST_F(Started, APlainAddressReachesOnlyThisMachine) {
  auto voice = start("ws://192.0.2.1:80/v1/live/sessions");
  ASSERT_TRUE(voice.ok());
  EXPECT_EQ(next(), (Update{Update::Failed{"plain http did not resolve to a loopback address"}}));
}

struct KeyCase {
  const char* name;
  std::optional<std::string> env;
  std::optional<std::string> file;  // the kept file's text; none: no file
  bool home = true;
  std::string key;      // the key taken, or
  std::string refusal;  // the sentence (its start)
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, ComeFromTheEnvironmentElseTheKeptFile) {
  const KeyCase& c = GetParam();
  support::TempDir dir;
  std::filesystem::path settings = dir.file("settings.json");
  if (c.file) {
    std::ofstream(dir.file("voice.key")) << *c.file;
    std::filesystem::permissions(dir.file("voice.key"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  auto key = voice::voice_key(c.env ? c.env->c_str() : nullptr, c.home ? std::optional(settings) : std::nullopt);
  if (c.refusal.empty()) {
    ASSERT_TRUE(key.ok()) << key.error();
    EXPECT_EQ(*key, c.key);
  } else {
    ASSERT_FALSE(key.ok());
    EXPECT_TRUE(key.error().starts_with(c.refusal)) << key.error();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Session, Keys,
    testing::Values(
        KeyCase{"env", " sk-env\n", std::nullopt, true, "sk-env", ""},
        KeyCase{"env_inner_space", "sk-a b", "sk-file\n!cabwright-voice-v1\n", true, "",
                "CABWRIGHT_OPENAI_KEY is no voice key: one is a line, as OpenAI gave it."},
        KeyCase{"env_white_space_falls_back", " \t", "sk-file\n!cabwright-voice-v1\n", true, "sk-file", ""},
        KeyCase{"env_not_unicode_falls_back", "sk-\xff", "sk-file\n!cabwright-voice-v1\n", true, "sk-file", ""},
        KeyCase{"no_file", std::nullopt, std::nullopt, true, "", "There is no voice key: "},
        KeyCase{"no_marker", std::nullopt, "sk-file\n", true, "", "The voice key file "},
        KeyCase{"no_home", std::nullopt, std::nullopt, false, "",
                "There is no home directory to keep the voice key in. Set CABWRIGHT_OPENAI_KEY."}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
  const char* text;
  std::optional<voice::WsAddress> address;
  std::string error;
};

class Addresses : public testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, AreReadOrRefused) {
  auto a = voice::parse_address(GetParam().text);
  if (GetParam().address) {
    ASSERT_TRUE(a.ok()) << a.error().text();
    EXPECT_EQ(*a, *GetParam().address);
  } else {
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.error().text(), "websocket protocol error: " + GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Session, Addresses,
    testing::Values(AddressCase{"wss://api.openai.com/v1/live/sessions",
                                voice::WsAddress{"api.openai.com", 443, "/v1/live/sessions", true}, ""},
                    AddressCase{"ws://localhost:+8080", voice::WsAddress{"localhost", 8080, "/", false}, ""},
                    AddressCase{"wss://[::1]:9/x?y", voice::WsAddress{"::1", 9, "/x?y", true}, ""},
                    AddressCase{"https://example.com/", std::nullopt, "\"https://example.com/\" is not a ws:// or wss:// address"},
                    AddressCase{"wss://host:65536/", std::nullopt, "\"65536\" is not a port"},
                    AddressCase{"wss://host:/", std::nullopt, "\"\" is not a port"},
                    AddressCase{"wss://:443/", std::nullopt, "the address names no host"}));

TEST(Session, TheProductAddress) {
  EXPECT_EQ(voice::service_address(), "wss://api.openai.com/v1/live/sessions");
}

}  // namespace
