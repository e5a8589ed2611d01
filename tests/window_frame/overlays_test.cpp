// The overlays with work behind them: the about card's read, the session screen's reads
// and answers, and the feedback form's send against a service over TLS.
#include "window_frame/frame.h"

#include <atomic>

#include "support/authority.h"
#include "window/screen/controls.h"

namespace window::test {
namespace {

using namespace std::chrono_literals;
using support::Authority;

testing::Environment* const authority = testing::AddGlobalTestEnvironment(new Authority);

fetch::Seen said(std::string line) { return fetch::Seen{fetch::Seen::Said{"/usr/bin/shuntr", std::move(line)}}; }

TEST_F(Frame, TheAboutCardReadsOncePerOpeningAndShowsTheAnswer) {
  auto reads = std::make_shared<std::atomic<int>>(0);
  open_frame([reads](firstrun::Means& m) {
    m.seen = [reads](const fetch::Machine&) { return said("shuntr 1." + std::to_string(++*reads)); };
  });
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.show_about(*cx.app().window(c.window_handle), cx);
    c.show_about(*cx.app().window(c.window_handle), cx);
  });
  EXPECT_EQ(reads->load(), 1) << "opened twice, read once";
  ASSERT_TRUE(st().layers.about && st().layers.about->seen);
  EXPECT_EQ(text_of("about shuntr"), "shuntr 1.1");
  EXPECT_EQ(text_of("about path"), "/usr/bin/shuntr");
  EXPECT_EQ(text_of("about version"), "v0.9.0");
  EXPECT_EQ(context(), "Cabwright");
  ASSERT_TRUE(driver->click("about close"));
  EXPECT_FALSE(st().layers.about);

  // Closed before the answer: it stays closed.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.show_about(*cx.app().window(c.window_handle), cx);
    c.shut_about(cx);
  });
  EXPECT_EQ(reads->load(), 2);
  EXPECT_FALSE(st().layers.about);
}

TEST_F(Frame, AnAboutAnswerLandsOnlyOnAnOpenCardAndTheLaterOneReplacesTheEarlier) {
  open_frame([](firstrun::Means& m) { m.seen = nullptr; });
  act([](Cabwright& c, Cabwright::Cx& cx) { c.about_seen(said("early"), cx); });
  EXPECT_FALSE(st().layers.about);
  act([](Cabwright& c, Cabwright::Cx& cx) { c.show_about(*cx.app().window(c.window_handle), cx); });
  EXPECT_EQ(text_of("about shuntr"), "looking\xe2\x80\xa6");
  act([](Cabwright& c, Cabwright::Cx& cx) { c.about_seen(said("first"), cx); });
  EXPECT_EQ(text_of("about shuntr"), "first");
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.about_seen(fetch::Seen{fetch::Seen::Failed{"/opt/shuntr", "no answer in time"}}, cx);
  });
  EXPECT_EQ(text_of("about shuntr"), "no answer in time");
  EXPECT_EQ(text_of("about path"), "/opt/shuntr");
  act([](Cabwright& c, Cabwright::Cx& cx) { c.about_seen(fetch::Seen{fetch::Seen::Missing{}}, cx); });
  EXPECT_EQ(text_of("about shuntr"), "not on this machine");
  EXPECT_FALSE(drawn("about path"));
  // The backdrop closes it too.
  const auto card = driver->bounds("about overlay card");
  driver->click_at({card->x - 10, card->y + 5});
  EXPECT_FALSE(st().layers.about);
}

using Answer = util::Result<api::SessionScreen, api::Error>;
Answer screen_of(std::string text) { return api::SessionScreen{std::move(text)}; }

TEST_F(Frame, OnlyTheAnswerOfTheReadAwaitedLands) {
  open_frame();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    c.open_screen("cy", *cx.app().window(c.window_handle), cx);
    c.read_screen(cx);
  });
  ASSERT_TRUE(st().layers.screen_open);
  EXPECT_EQ(st().layers.screen_open->stamp, 2u) << "opened (1), then Refresh (2)";
  const std::uint64_t shown = st().shown_yard().key;
  struct Case {
    const char* what;
    std::uint64_t key;
    const char* session;
    std::uint64_t stamp;
    bool lands;
  };
  for (const Case k : {Case{"the first read's answer", shown, "cy", 1, false},
                       Case{"another yard's", shown + 7, "cy", 2, false},
                       Case{"another session's", shown, "dee", 2, false},
                       Case{"the awaited one", shown, "cy", 2, true}}) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.layers.screen_open->shown = {screen::Shown::Reading{}};
      c.screen_read(k.key, k.session, k.stamp, screen_of("\x1b[31mred\x1b[0m plain"), cx);
    });
    EXPECT_EQ(std::holds_alternative<screen::Shown::Lines>(st().layers.screen_open->shown.value), k.lands) << k.what;
  }
  // Closed and opened again: the old stamp is dropped.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shut_screen(*cx.app().window(c.window_handle), cx);
    c.open_screen("cy", *cx.app().window(c.window_handle), cx);
    c.screen_read(c.shown_yard().key, "cy", 2, screen_of("old"), cx);
  });
  EXPECT_FALSE(std::holds_alternative<screen::Shown::Lines>(st().layers.screen_open->shown.value));
}

TEST_F(Frame, TheScreensAnswerIsDrawnPlainAndARefusalSaysWhy) {
  serve_ann(*yard);
  yard->result("SessionScreen",
               R"({"screen":"\u001b]0;a title\u0007\u001b]52;c;c2VjcmV0\u0007\u001b[1;32mok\u001b[0m done\u0001\nnext"})");
  open_frame({}, yard->server().socket_path());
  driver->set_clipboard(kit::ClipboardItem{std::string("kept"), std::nullopt});
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    c.open_screen("cy", *cx.app().window(c.window_handle), cx);
  });
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.layers.screen_open && std::holds_alternative<screen::Shown::Lines>(c.layers.screen_open->shown.value);
  }));
  const auto dump = driver->dump();
  EXPECT_NE(dump.find("ok done"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("a title"), std::string::npos);
  EXPECT_EQ(dump.find("c2VjcmV0"), std::string::npos);
  EXPECT_EQ(driver->clipboard()->text, "kept") << "the pane's OSC 52 reaches no clipboard";
  EXPECT_EQ(context(), "Cabwright");

  yard->refuse("SessionScreen", "refused", "no such session\x1b[2J");
  ASSERT_TRUE(driver->click("screen refresh"));
  ASSERT_TRUE(until([](const Cabwright& c) {
    return std::holds_alternative<screen::Shown::Failed>(c.layers.screen_open->shown.value);
  }));
  const kit::Node* refusal = win().find("screen refusal");
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->content.rfind("the screen could not be read: ", 0), 0u) << refusal->content;
  EXPECT_EQ(refusal->content.find('\x1b'), std::string::npos);

  yard->refuse("SessionScreen", "refused", "a session's screen is not read over the link, ask on the machine");
  ASSERT_TRUE(driver->click("screen refresh"));
  ASSERT_TRUE(until([](const Cabwright& c) {
    return std::holds_alternative<screen::Shown::Elsewhere>(c.layers.screen_open->shown.value);
  }));
  EXPECT_TRUE(st().shown_yard().model->screens_off);
  const auto asked = yard->bodies("SessionScreen").size();
  ASSERT_TRUE(driver->click("screen refresh"));
  EXPECT_TRUE(std::holds_alternative<screen::Shown::Elsewhere>(st().layers.screen_open->shown.value));
  EXPECT_EQ(yard->bodies("SessionScreen").size(), asked) << "nothing sent once the yard said so";

  ASSERT_TRUE(driver->click("screen close"));
  EXPECT_FALSE(st().layers.screen_open);
}

TEST_F(Frame, TheScreenIconOpensTheOverlayForItsSession) {
  open_frame();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    cx.notify();
  });
  auto icon = screen::screen_icon("cy", "screen icon", theme::Palette::light(), w.downgrade());
  icon.extras->click(kit::ClickEvent{}, win(), driver->app());
  driver->run_until_parked();
  ASSERT_TRUE(st().layers.screen_open);
  EXPECT_EQ(st().layers.screen_open->session, "cy");
  EXPECT_TRUE(drawn("screen overlay"));
}

struct Feedback : Frame {
  std::unique_ptr<support::FakeServer> service;
  std::string origin() { return "https://127.0.0.1:" + std::to_string(service->port()); }
  void open_with_service() {
    auto keys = Authority::pki().leaf({"localhost"}, {"127.0.0.1"});
    service = support::FakeServer::tls(keys.cert_pem, keys.key_pem);
    open_frame([this](firstrun::Means& m) {
      m.project = ::feedback::Project::of(origin(), "phc_key", "survey-1");
      m.feedback_timing.connect = 2000ms;
      m.feedback_timing.read = 2000ms;
    });
  }
  void write_message(std::string_view text) {
    ASSERT_TRUE(driver->click("feedback"));
    ASSERT_TRUE(st().layers.feedback);
    driver->type(text);
  }
};

TEST_F(Feedback, AMessageOfBlanksIsNotSentAndTheNoteGoesOnceWordsAreTyped) {
  open_with_service();
  write_message("   ");
  driver->press("enter");
  EXPECT_EQ(text_of("feedback note"), "A message is wanted: write something to send.");
  driver->type(" ");
  EXPECT_TRUE(drawn("feedback note")) << "still blank";
  driver->type("hi");
  EXPECT_FALSE(drawn("feedback note"));
  EXPECT_EQ(service->count(), 0u);
}

TEST_F(Feedback, ASentMessageEmptiesTheFormAndIsNotSentTwice) {
  open_with_service();
  service->push(support::answer(support::http(200, "{}")));
  write_message("  the chip is great  ");
  ASSERT_TRUE(driver->click("feedback send"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.layers.feedback && c.layers.feedback->sent; }));
  EXPECT_TRUE(drawn("feedback close"));
  EXPECT_TRUE(st().focus.is_focused(win()));
  const auto requests = service->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path(), "/i/v0/e/");
  EXPECT_NE(requests[0].body.find(R"("$survey_response":"the chip is great")"), std::string::npos);
  act([](Cabwright& c, Cabwright::Cx& cx) { c.send_feedback(cx); });
  EXPECT_EQ(service->count(), 1u);
  ASSERT_TRUE(driver->click("feedback close"));
  EXPECT_FALSE(st().layers.feedback);
}

TEST_F(Feedback, ARefusalKeepsWhatWasWrittenAndSaysWhy) {
  open_with_service();
  service->push(support::answer(support::http(204, "")));
  write_message("hello");
  driver->press("enter");
  ASSERT_TRUE(until([](const Cabwright& c) { return c.layers.feedback && !c.layers.feedback->sending; }));
  EXPECT_EQ(text_of("feedback note"),
            "It could not be sent: PostHog answered 204. What you wrote is still here; try again.");
  EXPECT_EQ(st().layers.feedback->message.read().value(), "hello");
}

TEST_F(Feedback, AResultForAFormClosedMeanwhileChangesNothing) {
  open_with_service();
  write_message("hello");
  const kit::EntityId first = st().layers.feedback->message.id();
  ASSERT_TRUE(driver->click("feedback cancel"));
  EXPECT_FALSE(st().layers.feedback);
  ASSERT_TRUE(driver->click("feedback"));
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.layers.feedback->sending = true;
    cx.notify();
    c.feedback_sent(first, std::nullopt, cx);
  });
  EXPECT_TRUE(st().layers.feedback->sending) << "the fresh form is untouched";
  EXPECT_FALSE(st().layers.feedback->sent);
  const kit::Node* send = win().find("feedback send");
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->children.front().content, "Sending\xe2\x80\xa6");
  act([](Cabwright& c, Cabwright::Cx& cx) { c.send_feedback(cx); });
  EXPECT_EQ(service->count(), 0u) << "no second send while one is under way";
}

}  // namespace
}  // namespace window::test
