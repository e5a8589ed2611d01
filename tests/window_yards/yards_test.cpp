// Opening every listed yard, switching between them, renaming and removing yards, and the
// yard of this machine added by the form, over real fake yards on their sockets.
#include <atomic>

#include "support/fields.h"
#include "window_yards/fixture.h"

namespace window::test {
namespace {

using model::Selected;

class Listed : public Yards {
 protected:
  std::unique_ptr<support::FakeYard> b = support::FakeYard::socket();
  std::unique_ptr<support::FakeYard> c = support::FakeYard::socket();

  // `served` changes what the yards answer before the window opens.
  void three(const std::string& open = "b", const std::function<void()>& served = {}) {
    serve_ann(*yard, 5);
    serve_ann(*b, 7);
    serve_ann(*c, 9);
    if (served) served();
    write_settings(settings_of({socket_yard("a", yard->server().socket_path()),
                                socket_yard("b", b->server().socket_path()),
                                socket_yard("c", c->server().socket_path())},
                               open));
    open_yards("/nowhere/yard.sock");
    ASSERT_TRUE(all_read({"a", "b", "c"}));
    // Each yard's thread opens its stream after its first read: once they are open, the
    // requests a test counts come from its own steps.
    ASSERT_TRUE(driver->run_until([&] {
      return calls_to(*yard, "/events") > 0 && calls_to(*b, "/events") > 0 && calls_to(*c, "/events") > 0;
    }));
  }
};

TEST_F(Listed, ThreeYardsAtStartEachFollowedOnItsOwnStream) {
  three();
  EXPECT_EQ(st().yard_name, "b");
  EXPECT_EQ(threads.size(), 3u);
  for (auto* y : {yard.get(), b.get(), c.get()}) {
    EXPECT_TRUE(driver->run_until([&] { return calls_to(*y, "/events") == 1; }, 2000ms));
  }
  EXPECT_EQ(held("a")->model->head, 5u);
  EXPECT_EQ(st().shown_yard().model->head, 7u);
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(st().yard_waits(name), "nothing waiting") << name;
  EXPECT_EQ(st().which_yard(), "the yard at the socket " + b->server().socket_path());
}

TEST_F(Listed, AYardWithNoReadYetIsLookedFor) {
  refuse_threads = true;
  write_settings(settings_of({socket_yard("a", yard->server().socket_path()), socket_yard("b", "/nowhere/yard.sock")},
                             "zzz"));
  open_yards("/nowhere/yard.sock");
  EXPECT_EQ(st().yard_name, "a") << "an open name that is not listed shows the first";
  EXPECT_EQ(st().yard_waits("a"), "looking for the yard");
  EXPECT_EQ(st().yard_waits("b"), "looking for the yard");
  EXPECT_EQ(st().yard_waits("nobody"), "looking for the yard");
}

TEST_F(Listed, SwitchingAwayAndBackReadsNothingAndRestoresThePlace) {
  three("a");
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
  });
  const std::size_t threads_before = threads.size();
  // b is shown for the first time: the row it lands on may want its reads once.
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) {
    w.switch_to("b", win, cx);
    w.switch_to("a", win, cx);
  });
  type_into(&Cabwright::words, "half a thought");
  const std::size_t asked_a = yard->requests().size(), asked_b = b->requests().size();
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.switch_to("b", win, cx); });
  EXPECT_EQ(st().yard_name, "b");
  EXPECT_EQ(line_text(&Cabwright::words), "");
  ASSERT_NE(held("a"), nullptr);
  EXPECT_TRUE(held("a")->model->aside);
  EXPECT_FALSE(held("a")->model->selected);
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.switch_to("a", win, cx); });
  EXPECT_EQ(st().yard_name, "a");
  ASSERT_TRUE(st().shown_yard().model->selected);
  EXPECT_EQ(*st().shown_yard().model->selected, (Selected{Selected::Conversation{"cy"}}));
  EXPECT_FALSE(st().shown_yard().model->aside);
  EXPECT_EQ(line_text(&Cabwright::words), "half a thought");
  EXPECT_EQ(threads.size(), threads_before) << "no thread started";
  EXPECT_EQ(yard->requests().size(), asked_a) << "nothing read again";
  EXPECT_EQ(b->requests().size(), asked_b);
  EXPECT_EQ(settings::Settings::read(settings_path()).open, "a");
}

TEST_F(Listed, TheYardKeysOpenTheNthYardAndTheSwitcherClosesOnIt) {
  three("a");
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.toggle_switcher(win, cx); });
  EXPECT_EQ(st().switcher_at, 0u);
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.to_yard(3, win, cx); });
  EXPECT_EQ(st().yard_name, "c");
  EXPECT_FALSE(st().switcher_at);
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.toggle_switcher(win, cx); });
  EXPECT_EQ(st().switcher_at, 2u) << "open at the shown yard's row";
}

TEST_F(Listed, RenamingTheShownYardKeepsItsStateUnderTheNewName) {
  three("b");
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
  });
  const std::uint64_t key = st().shown_yard().key;
  const std::size_t threads_before = threads.size(), asked = b->requests().size();
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.rename_start("b", win, cx); });
  EXPECT_EQ(line_text(&Cabwright::add_name), "b");
  type_into(&Cabwright::add_name, "  bee ");
  act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  EXPECT_FALSE(st().adding);
  EXPECT_EQ(st().yard_name, "bee");
  EXPECT_EQ(st().shown_yard().entry->name, "bee");
  EXPECT_EQ(st().shown_yard().key, key) << "the same open yard";
  EXPECT_TRUE(st().shown_yard().model->selected);
  EXPECT_EQ(threads.size(), threads_before);
  EXPECT_EQ(b->requests().size(), asked);
  EXPECT_EQ(st().drafts.yard, "bee");
  const auto kept = settings::Settings::read(settings_path());
  EXPECT_TRUE(kept.yard("bee"));
  EXPECT_FALSE(kept.yard("b"));
  EXPECT_EQ(kept.open, "bee");
}

TEST_F(Listed, RenamingAHeldYardKeepsItHeldWithItsPlace) {
  three("b");
  act([](Cabwright& w, Cabwright::Cx&) {
    w.open_yards.at("a").kept_place().central = 42;
    w.status_words["a"] = "slow";
    w.drafts.by_yard["a"]["cy"].text = "draft";
  });
  const std::uint64_t key = held("a")->key;
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.rename_start("a", win, cx); });
  type_into(&Cabwright::add_name, "ay");
  act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  ASSERT_NE(held("ay"), nullptr);
  EXPECT_EQ(held("ay")->key, key);
  EXPECT_EQ(held("ay")->entry->name, "ay");
  EXPECT_EQ(held("a"), nullptr);
  EXPECT_EQ(st().open_yards.at("ay").place.value().central, 42);
  EXPECT_EQ(st().status_words.at("ay"), "slow");
  EXPECT_EQ(st().drafts.by_yard.at("ay").at("cy").text, "draft");
  EXPECT_EQ(st().yard_name, "b");
}

TEST_F(Listed, RenameRefusalsKeepTheForm) {
  three("b");
  struct Case {
    std::string from, to, said;
  };
  const Case cases[] = {
      {"b", "a", "There is a yard called a already, and two may not share a name. Give this one another."},
      {"b", "   ", "A yard wants a name, to tell it from the others."},
      {"gone", "x", "The yard gone is no longer one of the list."},
  };
  for (const auto& c : cases) {
    on_window([&](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.rename_start(c.from, win, cx); });
    type_into(&Cabwright::add_name, c.to);
    act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
    EXPECT_EQ(st().yard_message, c.said);
    EXPECT_TRUE(st().adding);
  }
}

TEST_F(Listed, RemovingTheShownYardStopsItAndShowsTheFirst) {
  three("b");
  act([](Cabwright& w, Cabwright::Cx&) {
    w.open_yards.at("b").kept_place().central = 1;
    w.drafts.by_yard["b"]["cy"].text = "draft";
  });
  auto control = *st().shown_yard().follow;
  act([](Cabwright& w, Cabwright::Cx& cx) { w.remove_yard("b", cx); });
  EXPECT_TRUE(control.stopped());
  EXPECT_EQ(st().yard_name, "a");
  EXPECT_EQ(held("b"), nullptr);
  EXPECT_FALSE(st().open_yards.count("b")) << "nothing is kept under the name";
  EXPECT_FALSE(st().drafts.by_yard.count("b"));
  EXPECT_EQ(st().yard_message, "b is removed from the list. Its yard is as it was.");
  EXPECT_FALSE(settings::Settings::read(settings_path()).yard("b"));
}

TEST_F(Listed, RemovingTheOnlyYardBringsThisMachineBack) {
  serve_ann(*yard);
  write_settings(settings_of({socket_yard("this machine", yard->server().socket_path())}, "this machine"));
  open_yards("/nowhere/yard.sock");
  act([](Cabwright& w, Cabwright::Cx&) { w.open_yards.at("this machine").kept_place().central = 3; });
  act([](Cabwright& w, Cabwright::Cx& cx) { w.remove_yard("this machine", cx); });
  ASSERT_EQ(st().settings.yards.size(), 1u);
  EXPECT_EQ(st().settings.yards[0], settings::Yard::near("this machine", ""));
  EXPECT_EQ(st().yard_name, "this machine");
  EXPECT_TRUE(st().open_yards.at("this machine").place) << "kept: the name is still listed";
}

// The words typed for an ask and the place left belong to the yard's name: a yard opened
// anew, held or shown, keeps them.
TEST_F(Listed, AYardOpenedAnewKeepsTheWordsTypedForItsAsksAndItsPlace) {
  three("b");
  const model::AskKey ask{"zz-9", 9};
  for (const std::string name : {"a", "b"}) {
    SCOPED_TRACE(name);
    act([&](Cabwright& w, Cabwright::Cx&) {
      w.open_yards.at(name).typed[ask] = "half an answer in " + name;
      w.open_yards.at(name).kept_place().central = 7;
    });
    const std::uint64_t before = st().open_yards.at(name).key;
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.reopen_anew(name, cx); });
    ASSERT_TRUE(st().open_yards.count(name));
    const state::Yard& y = st().open_yards.at(name);
    EXPECT_NE(y.key, before) << "opened anew";
    EXPECT_EQ(y.typed.count(ask) ? y.typed.at(ask) : "", "half an answer in " + name);
    EXPECT_TRUE(y.place);
  }
  EXPECT_EQ(st().yard_name, "b");
  EXPECT_EQ(held_names(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(Listed, ARemovalTakenBackGivesBackTheWordsTypedForItsAsksAndItsPlace) {
  three("b");
  const model::AskKey ask{"zz-9", 9};
  act([&](Cabwright& w, Cabwright::Cx&) { ASSERT_TRUE(w.writer->settle(std::chrono::milliseconds(5000))); });
  std::filesystem::remove(settings_path());
  std::filesystem::create_directory(settings_path());
  // A held yard, then the shown one.
  for (const std::string name : {"a", "b"}) {
    SCOPED_TRACE(name);
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      w.yard_message.reset();
      w.open_yards.at(name).typed[ask] = "half an answer in " + name;
      w.open_yards.at(name).kept_place().central = 7;
      w.remove_yard(name, cx);
    });
    ASSERT_TRUE(until([](const Cabwright& c) { return c.yard_message.has_value(); }));
    ASSERT_TRUE(st().settings.yard(name)) << *st().yard_message;
    ASSERT_TRUE(st().open_yards.count(name));
    const state::Yard& y = st().open_yards.at(name);
    EXPECT_EQ(y.typed.count(ask) ? y.typed.at(ask) : "", "half an answer in " + name);
    EXPECT_TRUE(y.place);
  }
  EXPECT_EQ(st().yard_name, "b") << "shown again, as it was open";
}

TEST_F(Listed, AYardOfThisMachineIsAddedByTheForm) {
  three("a");
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.add_yard({state::Adding::Near{}}, win, cx); });
  EXPECT_EQ(line_text(&Cabwright::add_socket), "/nowhere/yard.sock");
  act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  EXPECT_EQ(st().yard_message, "A yard wants a name, to tell it from the others.");
  auto d = support::FakeYard::socket();
  serve_ann(*d, 11);
  type_into(&Cabwright::add_name, "dee");
  type_into(&Cabwright::add_socket, d->server().socket_path());
  act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  EXPECT_FALSE(st().adding);
  EXPECT_EQ(st().yard_name, "dee");
  EXPECT_EQ(threads.size(), 4u);
  ASSERT_TRUE(until([](const Cabwright& w) { return w.shown_yard().model.has_value(); }));
  EXPECT_EQ(st().shown_yard().model->head, 11u);
  EXPECT_EQ(settings::Settings::read(settings_path()).open, "dee");
}

TEST_F(Listed, ChangingAnEntryReopensItAndItsWebViewDoesNot) {
  three("b");
  const std::uint64_t key_a = held("a")->key, key_b = st().shown_yard().key;
  act([](Cabwright& w, Cabwright::Cx& cx) {
    settings::Settings next = w.settings;
    next.yards[1].web_view = "http://127.0.0.1:9999/";
    next.yards[0].token_file = "other.token";
    w.set(std::move(next), cx);
    w.reopen_anew(std::nullopt, cx);
  });
  EXPECT_EQ(st().shown_yard().key, key_b) << "only the web view changed";
  ASSERT_NE(held("a"), nullptr);
  EXPECT_NE(held("a")->key, key_a) << "a compared field changed: opened anew";
}

// Yard a's stream is the test's, and its conversation with cy is long enough to scroll:
// letters of one to four lines, so that rows differ in height.
class Reading : public Listed {
 protected:
  std::shared_ptr<support::Feed> feed = yard->next_stream();

  static std::string text_of(std::uint64_t seq) {
    std::string text = "letter " + std::to_string(seq);
    for (std::uint64_t k = 0; k < seq % 4; ++k) text += " with more words than fit on one line of the thread";
    return text;
  }
  static std::string thread_of(std::uint64_t last) {
    std::string out;
    for (std::uint64_t seq = 1; seq <= last; ++seq) {
      out += (out.empty() ? "" : ",") + std::string(R"({"seq":)") + std::to_string(seq) +
             R"(,"at":"2026-12-27T10:00:00Z","from":"cy","to":"ann","text":")" + text_of(seq) +
             R"(","read":true,"reactions":[],"files":[],"delivery":""})";
    }
    return "[" + out + "]";
  }
  // Answers to the Conversation calls from a thread of `total` letters: older pages of the
  // limit asked, cut at the letter asked, counted in `pages`; the first read the whole thread
  // when `whole`, else its newest page.
  static support::Handler paged(std::uint64_t total, bool whole, std::atomic<std::uint64_t>& pages) {
    return [total, whole, &pages](const support::Request& r, support::Peer& peer) {
      auto body = json::parse(r.body);
      const std::uint64_t before = body ? support::number_of(*body, "before") : 0;
      const std::uint64_t limit = body ? support::number_of(*body, "limit") : 0;
      std::uint64_t from = 1, to = before == 0 ? total : before - 1;
      if (before != 0) ++pages;
      if ((before != 0 || !whole) && limit > 0 && to > limit) from = to - limit + 1;
      std::string page = thread_of(to);
      // The letters of the page alone: the thread's from `from` on.
      if (from > 1) page = "[" + page.substr(page.find(R"({"seq":)" + std::to_string(from) + ","));
      peer.write(support::envelope(R"({"result":)" + page + R"(,"more":)" + (from > 1 ? "true" : "false") + "}"));
    };
  }
  // Yard a shown on its conversation with cy, answered by pages of `total` letters.
  void on_paged_cy(std::uint64_t total, bool whole, std::atomic<std::uint64_t>& pages) {
    auto serve = paged(total, whole, pages);
    three("a", [&] {
      yard->handle("Conversation", serve);
      yard->result("AckUserInbox", "null");
    });
    act([](Cabwright& w, Cabwright::Cx& cx) {
      w.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
    });
  }
  std::size_t letters(const state::Yard* h) {
    return h->model->letters(model::Selected{Selected::Conversation{"cy"}}).size();
  }

  // Yard a shown on its conversation with cy, at the newest of 40 letters.
  void on_cy() {
    // Set before the window opens: its first read may read the conversation already. The
    // letters read are marked read, so that no notice of a failed mark comes and goes.
    three("a", [&] {
      yard->result("Conversation", thread_of(40));
      yard->result("AckUserInbox", "null");
    });
    act([](Cabwright& w, Cabwright::Cx& cx) {
      w.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
    });
    ASSERT_TRUE(until(
        [](const Cabwright& c) { return c.shown_yard().model->letters(c.shown_yard().model->selected).size() == 40; }));
    driver->run_until_parked();
  }
  void scroll_up(float by) {
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      w.view.talk_scroll.set_offset({0, w.view.talk_scroll.offset().y + by});
      cx.notify();
    });
  }
  void switch_to(const std::string& name) {
    on_window([&](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.switch_to(name, win, cx); });
  }
  // New letters from cy on a's stream, while b is shown; then a again.
  void away_while_letters_come(std::uint64_t from, std::uint64_t to) {
    switch_to("b");
    for (std::uint64_t seq = from; seq <= to; ++seq) feed->push(mail_event(seq, "cy", "ann", text_of(seq)));
    ASSERT_TRUE(until([&](const Cabwright&) { return held("a") && letters(held("a")) == to; }));
    switch_to("a");
    driver->run_until_parked();
  }
  // At the newest with letter `seq` in view, and held there as the next frames settle.
  void expect_held_at_newest(std::uint64_t seq) {
    EXPECT_TRUE(st().at_bottom());
    const auto* last = driver->window().find("body " + std::to_string(seq));
    ASSERT_NE(last, nullptr);
    EXPECT_LE(last->rect.bottom(), st().view.talk_scroll.viewport().bottom() + 0.5);
    driver->window().request_redraw();
    driver->run_until_parked();
    EXPECT_TRUE(st().at_bottom()) << "and held there as the next frames settle";
  }
  // The topmost letter body drawn and how far its top is below the thread's top.
  std::pair<std::string, float> top_letter() {
    for (std::uint64_t seq = 1; seq < 100; ++seq) {
      if (const auto* n = driver->window().find("body " + std::to_string(seq))) {
        return {n->id, n->rect.y - st().view.talk_scroll.viewport().y};
      }
    }
    return {};
  }
};

TEST_F(Reading, AScrolledThreadComesBackOnTheSameLettersAfterNewOnesCame) {
  on_cy();
  scroll_up(700);
  const auto before = top_letter();
  ASSERT_FALSE(before.first.empty());
  away_while_letters_come(41, 46);
  ASSERT_EQ(st().yard_name, "a");
  const auto after = top_letter();
  EXPECT_EQ(after.first, before.first);
  EXPECT_NEAR(after.second, before.second, 0.5);
  EXPECT_FALSE(st().at_bottom());
  EXPECT_EQ(driver->window().find("body 46"), nullptr) << "the new letters are below the place";
  // Kept once given back: the next frames leave it where it is.
  driver->window().request_redraw();
  driver->run_until_parked();
  EXPECT_NEAR(top_letter().second, before.second, 0.5);
}

TEST_F(Reading, AThreadLeftAtTheNewestComesBackAtTheNewest) {
  on_cy();
  ASSERT_TRUE(st().at_bottom());
  away_while_letters_come(41, 46);
  expect_held_at_newest(46);
}

// A notice that comes while the thread is at its newest shortens the pane: the newest
// letter stays in view, and the frames after keep it there.
TEST_F(Reading, ANoticeThatComesAtTheNewestKeepsTheNewestInView) {
  on_cy();
  ASSERT_TRUE(st().at_bottom());
  const float tall = st().view.talk_scroll.viewport().h;
  // The new letter is drawn at the newest at once; the mark of it as read fails only at the
  // client's read limit, frames later.
  yard->handle("AckUserInbox", [](const support::Request&, support::Peer& peer) { peer.hold(); });
  feed->push(mail_event(41, "cy", "ann", text_of(41)));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model && !c.shown_yard().model->notice.empty(); }));
  driver->run_until_parked();
  ASSERT_NE(driver->window().find("talk notice"), nullptr);
  EXPECT_LT(st().view.talk_scroll.viewport().h, tall) << "the notice takes room from the pane";
  expect_held_at_newest(41);
}

// The seqs of the letters the shown thread has rows for.
std::vector<std::uint64_t> thread_seqs(Cabwright& w) {
  std::vector<std::uint64_t> seqs;
  for (const auto& e : w.thread_rows().entries) seqs.push_back(e.seq);
  return seqs;
}

// A thread held while its letters came takes them all when shown again, stands at its
// newest, and keeps taking new ones.
TEST_F(Reading, AThreadShownAgainTakesTheLettersThatCameAndKeepsTakingNewOnes) {
  on_cy();
  // Yard b shows a conversation of the same name: the thread shown there is another one.
  b->result("Conversation", thread_of(3));
  switch_to("b");
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
  });
  ASSERT_TRUE(until(
      [](const Cabwright& c) { return c.shown_yard().model->letters(c.shown_yard().model->selected).size() == 3; }));
  driver->run_until_parked();
  for (std::uint64_t seq = 41; seq <= 60; ++seq) feed->push(mail_event(seq, "cy", "ann", text_of(seq)));
  ASSERT_TRUE(until([&](const Cabwright&) { return held("a") && letters(held("a")) == 60; }));
  switch_to("a");
  driver->run_until_parked();
  for (std::uint64_t seq = 61; seq <= 80; ++seq) feed->push(mail_event(seq, "cy", "ann", text_of(seq)));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model->head == 80; }));
  driver->run_until_parked();
  std::vector<std::uint64_t> all;
  for (const auto* l : st().shown_yard().model->letters(st().shown_yard().model->selected)) all.push_back(l->seq);
  ASSERT_EQ(all.size(), 80u);
  std::vector<std::uint64_t> shown;
  act([&](Cabwright& w, Cabwright::Cx&) { shown = thread_seqs(w); });
  EXPECT_EQ(shown, all);
  EXPECT_TRUE(st().at_bottom());
  EXPECT_NE(driver->window().find("body 80"), nullptr);
}

// A held yard keeps only the newest letters of its conversations: a thread left far up is
// read back to its place when shown again, and given back on the same letters.
TEST_F(Reading, AThreadLeftFarUpIsReadBackToItsPlaceWhenItsLettersWereCut) {
  constexpr std::uint64_t total = 300;
  std::atomic<std::uint64_t> pages{0};
  on_paged_cy(total, true, pages);
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.shown_yard().model->letters(c.shown_yard().model->selected).size() == total;
  }));
  driver->run_until_parked();
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.jump_oldest(win, cx); });
  driver->run_until_parked();
  scroll_up(-300);
  driver->run_until_parked();
  const auto before = top_letter();
  ASSERT_FALSE(before.first.empty());

  switch_to("b");
  ASSERT_NE(held("a"), nullptr);
  EXPECT_LE(letters(held("a")), 2 * model::Model::unshown_letters) << "held, it keeps its newest letters";
  switch_to("a");
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.shown_yard().model->letters(c.shown_yard().model->selected).size() == total;
  }));
  driver->run_until_parked();
  EXPECT_GT(pages.load(), 0u);
  const auto after = top_letter();
  EXPECT_EQ(after.first, before.first);
  EXPECT_NEAR(after.second, before.second, 0.5);
}

// Read first by its newest page, a thread scrolled up to its first line reads the older
// pages, down to the conversation's first letter.
TEST_F(Reading, AThreadScrolledToItsTopReadsItsOlderPages) {
  constexpr std::uint64_t total = 180;
  std::atomic<std::uint64_t> pages{0};
  on_paged_cy(total, false, pages);
  ASSERT_TRUE(
      until([](const Cabwright& c) { return !c.shown_yard().model->letters(c.shown_yard().model->selected).empty(); }));
  driver->run_until_parked();
  EXPECT_LT(st().shown_yard().model->letters(st().shown_yard().model->selected).size(), total);
  for (int i = 0; i < 20 && st().shown_yard().model->top() != 2; ++i) {
    on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.jump_oldest(win, cx); });
    driver->run_until_parked();
    (void)until([](const Cabwright& c) { return c.shown_yard().model->paging.empty(); });
    driver->run_until_parked();
  }
  EXPECT_EQ(st().shown_yard().model->letters(st().shown_yard().model->selected).size(), total);
  EXPECT_GT(pages.load(), 0u);
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.jump_oldest(win, cx); });
  driver->run_until_parked();
  EXPECT_NE(driver->window().find("body 1"), nullptr);
}

// A thread at its newest keeps following new letters while those far above it are let go.
TEST_F(Reading, AThreadThatFollowsItsNewestLetsGoOfLettersFarAbove) {
  on_cy();
  const std::uint64_t last = 40 + 2 * model::Model::followed_letters + 20;
  for (std::uint64_t seq = 41; seq <= last; ++seq) feed->push(mail_event(seq, "cy", "ann", text_of(seq)));
  ASSERT_TRUE(until([&](const Cabwright& c) { return c.shown_yard().model->head == last; }));
  driver->run_until_parked();
  const auto kept = st().shown_yard().model->letters(st().shown_yard().model->selected);
  ASSERT_FALSE(kept.empty());
  EXPECT_LE(kept.size(), 2 * model::Model::followed_letters);
  EXPECT_EQ(kept.back()->seq, last);
  expect_held_at_newest(last);
  std::vector<std::uint64_t> shown;
  act([&](Cabwright& w, Cabwright::Cx&) { shown = thread_seqs(w); });
  EXPECT_EQ(shown.size(), kept.size());
}

TEST_F(Reading, TheJumpToTheNewestReachesItWhenTheLettersBelowAreTallerThanThoseMeasured) {
  // 600 letters, the last 200 of them many lines long: the heights known at the top say
  // little of those at the end.
  std::string out;
  for (std::uint64_t seq = 1; seq <= 600; ++seq) {
    std::string text = "letter " + std::to_string(seq);
    if (seq > 400) {
      for (int k = 0; k < 12; ++k) text += " with more words than fit on one line of the thread";
    }
    out += (out.empty() ? "" : ",") + std::string(R"({"seq":)") + std::to_string(seq) +
           R"(,"at":"2026-12-27T10:00:00Z","from":"cy","to":"ann","text":")" + text +
           R"(","read":true,"reactions":[],"files":[],"delivery":""})";
  }
  three("a", [&] { yard->result("Conversation", "[" + out + "]"); });
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.change(cx, [](model::Model& m) { return m.select(Selected::Conversation{"cy"}); });
  });
  ASSERT_TRUE(until(
      [](const Cabwright& c) { return c.shown_yard().model->letters(c.shown_yard().model->selected).size() == 600; }));
  driver->run_until_parked();
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.jump_oldest(win, cx); });
  ASSERT_NE(driver->window().find("body 1"), nullptr);
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.jump_newest(win, cx); });
  EXPECT_TRUE(st().at_bottom());
  const auto* last = driver->window().find("body 600");
  ASSERT_NE(last, nullptr) << "one press reaches the newest";
  EXPECT_LE(last->rect.bottom(), st().view.talk_scroll.viewport().bottom() + 0.5);
}

TEST_F(Reading, AYardOpenedAnewGivesThePlaceBackOnceTheThreadIsReadAgain) {
  on_cy();
  scroll_up(900);
  const auto before = top_letter();
  ASSERT_FALSE(before.first.empty());
  // A compared field changed: the yard is opened anew, its thread read again, longer now.
  yard->result("Conversation", thread_of(52));
  act([](Cabwright& w, Cabwright::Cx& cx) {
    settings::Settings next = w.settings;
    next.yards[0].token_file = "other.token";
    w.set(std::move(next), cx);
    w.reopen_anew(std::nullopt, cx);
  });
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.shown_yard().model && c.shown_yard().model->letters(c.shown_yard().model->selected).size() == 52;
  }));
  driver->run_until_parked();
  const auto after = top_letter();
  EXPECT_EQ(after.first, before.first);
  EXPECT_NEAR(after.second, before.second, 0.5);
}

// After a resize at the newest, the first move up the thread stays where it went: the
// frame that drew the resize ends its hold on the end.
TEST_F(Reading, TheFirstMoveUpAfterAResizeAtTheNewestIsKept) {
  using Move = void (*)(Cabwright&, kit::Window&, Cabwright::Cx&);
  const std::vector<std::pair<const char*, Move>> moves = {
      {"page up", [](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.page(false, win, cx); }},
      {"to the oldest", [](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.jump_oldest(win, cx); }},
  };
  on_cy();
  kit::Size size = driver->window().size();
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.jump_newest(win, cx); });
    driver->run_until_parked();
    ASSERT_TRUE(st().at_bottom());
    size.w -= 40;
    size.h -= 30;
    driver->resize(size);
    driver->run_until_parked();
    ASSERT_TRUE(st().at_bottom()) << "a resize at the newest keeps the newest in view";
    on_window(move);
    driver->run_until_parked();
    EXPECT_FALSE(st().at_bottom());
    driver->window().request_redraw();
    driver->run_until_parked();
    EXPECT_FALSE(st().at_bottom()) << "and the frames after leave it there";
  }
}

class FromEnv : public Yards {};

TEST_F(FromEnv, TheEnvironmentsYardCannotBeSwitchedAddedOrRenamed) {
  auto remote = support::FakeYard::tcp();
  serve_ann(*remote);
  remote->route("/me", support::answer(support::http(200, R"({"user":"ann","said_by":"lap","yard":"north"})")));
  const auto token = home / "yard.token";
  support::write_file(token, "device-token\n!cabwright-token-v1\n" + remote->address() + "\n");
  std::filesystem::permissions(token, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  serve_ann(*yard);
  write_settings(settings_of({socket_yard("near", yard->server().socket_path())}, "near"));
  open_yards("/nowhere/yard.sock", remote->address(), token);
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  EXPECT_EQ(st().which_yard(), "the yard north at " + remote->address() + ", as its device lap");
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) {
    w.toggle_switcher(win, cx);
    w.switch_to("near", win, cx);
    w.add_yard({state::Adding::Far{}}, win, cx);
    w.rename_start("near", win, cx);
  });
  EXPECT_FALSE(st().switcher_at);
  EXPECT_EQ(st().yard_name, remote->address());
  EXPECT_FALSE(st().adding);
  EXPECT_EQ(yard->server().count(), 0u);
  EXPECT_TRUE(std::holds_alternative<state::YardIdentity::FromEnv>(st().yard_identity("anything").value));
}

}  // namespace
}  // namespace window::test
