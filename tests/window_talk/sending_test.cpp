// Sending letters with their files, the way back of those that do not go, attachments
// (pastes, removal) and reactions, against the fake yard's real socket.
#include <atomic>

#include "input/keys.h"
#include "window_talk/talk.h"

namespace window::test {
namespace {

draft::Found found(std::string name, std::string bytes) {
  const std::uint64_t size = bytes.size();
  return draft::Found{std::move(name), std::move(bytes), std::nullopt, size};
}

class Sending : public Talk {
 protected:
  void type_and_send(const std::string& text) {
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      w.words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(text, lx); });
      w.send(cx);
    });
  }
  std::size_t calls(const std::string& kind) { return yard->bodies(kind).size(); }
  const std::vector<draft::Attachment>& draft_files() {
    return st().drafts.by_yard.at(st().yard_name).at("cy").attachments;
  }
};

TEST_F(Sending, WordsAloneGoAsOneMailWithNoSettingsOrUpload) {
  start();
  yard->result("Mail", "{}");
  const std::size_t settings_before = calls("Settings");
  type_and_send("  hello there \n");
  ASSERT_TRUE(until([&](const Cabwright&) { return calls("Mail") == 1; }));
  EXPECT_EQ(yard->bodies("Mail")[0], R"({"to":"cy","text":"hello there","actor":"ann"})");
  EXPECT_EQ(calls("Settings"), settings_before);
  EXPECT_EQ(calls("PutBlob"), 0u);
  EXPECT_EQ(st().words.read().value(), "");
}

// One source of the conversation with cy (her alias on a linked yard) cannot be read for a
// while: it is read again after pauses, the composer says why enter waits and keeps the
// words, and once the read comes through the words go.
TEST_F(Sending, AFailedReadOfOneSourceIsReadAgainAndTheWordsWaitInTheLine) {
  serve_ann(*yard);
  yard->result("Peers", R"([{"name":"far","send":["mail"],"receive":["mail"],"trust":{"cyx":"cy"}}])");
  yard->result("Mail", "{}");
  feed = yard->next_stream();
  std::atomic<bool> refusing{true};
  std::atomic<int> asked{0};
  yard->handle("Conversation", [&](const support::Request& r, support::Peer& peer) {
    if (r.body.find("cyx@far") != std::string::npos) {
      ++asked;
      if (refusing) {
        peer.write(support::envelope(R"({"error":{"code":"busy","message":"the yard is busy"}})"));
        return;
      }
    }
    peer.write(support::envelope(R"({"result":[]})"));
  });
  open_with();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) { return m.select(model::Selected::Conversation{"cy"}); });
  });
  // The pauses run on the window's clock.
  auto after_pauses = [&](const std::function<bool(const Cabwright&)>& done) {
    for (int i = 0; i < 400 && !done(st()); ++i) {
      driver->advance(std::chrono::milliseconds(5));
      driver->run_until_parked();
    }
    return done(st());
  };
  ASSERT_TRUE(after_pauses([](const Cabwright& c) {
    auto f = c.shown_yard().model->failed_reads.find("cyx@far");
    return f != c.shown_yard().model->failed_reads.end() && f->second.failures >= 3;
  })) << "read again, and again";
  type_and_send("hello");
  EXPECT_EQ(st().words.read().value(), "hello");
  EXPECT_EQ(st().shown_yard().model->notice.rfind("the conversation with cy could not be read (", 0), 0u)
      << st().shown_yard().model->notice;
  EXPECT_NE(st().shown_yard().model->notice.find("cabwright reads it again shortly, and enter sends once it shows"),
            std::string::npos)
      << st().shown_yard().model->notice;
  EXPECT_EQ(calls("Mail"), 0u);
  refusing = false;
  ASSERT_TRUE(after_pauses([](const Cabwright& c) { return c.shown_yard().model->read_in.contains("cyx@far"); }));
  EXPECT_TRUE(st().shown_yard().model->failed_reads.empty());
  const int reads = asked;
  type_and_send("hello");
  ASSERT_TRUE(until([&](const Cabwright&) { return calls("Mail") == 1; }));
  EXPECT_EQ(st().words.read().value(), "");
  driver->advance(std::chrono::milliseconds(100));
  driver->run_until_parked();
  EXPECT_LE(asked, reads + 1) << "no more reads once it came through";
}

TEST_F(Sending, NothingToSendAndMarkedFilesStayInTheComposer) {
  start();
  type_and_send(" \n ");
  EXPECT_TRUE(st().shown_yard().model->notice.empty());
  struct Case {
    const char* name;
    int marked;
    std::string notice;
  };
  const std::vector<Case> cases = {
      {"one marked", 1, "a.txt is marked and cannot go: remove it, then send"},
      {"two marked", 2, "2 attachments are marked and cannot go: remove them, then send"},
  };
  for (const auto& c : cases) {
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      w.drafts.entry("cy").attachments.clear();
      for (int i = 0; i < c.marked; ++i) {
        draft::Found f = found("a.txt", "x");
        f.refused = "too big";
        w.attach("cy", f, cx);
      }
    });
    type_and_send("words");
    EXPECT_EQ(st().shown_yard().model->notice, c.notice) << c.name;
    EXPECT_EQ(st().words.read().value(), "words") << c.name;
    EXPECT_EQ(draft_files().size(), static_cast<std::size_t>(c.marked)) << c.name;
  }
  EXPECT_EQ(calls("Mail"), 0u);
}

TEST_F(Sending, FilesAreCheckedThenUploadedInOrderThenNamedInTheMail) {
  start();
  yard->result("Settings", R"({"operator":"ann"})");
  std::atomic<int> n{0};
  yard->handle("PutBlob", [&](const support::Request&, support::Peer& peer) {
    const int i = ++n;
    peer.write(support::envelope("{\"result\":{\"hash\":\"ab" + std::to_string(i) + "\",\"type\":\"text/plain\",\"bytes\":1}}"));
  });
  yard->result("Mail", "{}");
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    w.attach("cy", found("one.txt", "1"), cx);
    w.attach("cy", found("two.txt", "2"), cx);
  });
  type_and_send("with files");
  ASSERT_TRUE(until([&](const Cabwright&) { return calls("Mail") == 1; }));
  EXPECT_EQ(calls("PutBlob"), 2u);
  EXPECT_EQ(yard->bodies("Mail")[0],
            R"({"to":"cy","text":"with files","actor":"ann","files":[{"hash":"ab1","name":"one.txt"},{"hash":"ab2","name":"two.txt"}]})");
  EXPECT_TRUE(draft_files().empty());
}

TEST_F(Sending, AFileOverTheCapComesBackMarkedAndNothingIsUploaded) {
  start();
  yard->result("Settings", R"({"operator":"ann","blob_max_bytes":"4"})");
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    w.attach("cy", found("a.txt", "1"), cx);
    w.attach("cy", found("b.txt", "123456"), cx);
    w.attach("cy", found("c.txt", "3"), cx);
  });
  type_and_send("three");
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.shown_yard().model->notice.empty(); }));
  EXPECT_EQ(calls("PutBlob"), 0u);
  EXPECT_EQ(calls("Mail"), 0u);
  const auto& files = draft_files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[1].name, "b.txt");
  ASSERT_TRUE(files[1].refused);
  EXPECT_FALSE(files[0].refused);
  EXPECT_FALSE(files[2].refused);
  EXPECT_EQ(st().shown_yard().model->notice, "not sent to cy: " + *files[1].refused);
  EXPECT_EQ(st().words.read().value(), "three");
}

TEST_F(Sending, ARefusedUploadSendsNoMailAndEverythingComesBack) {
  start();
  yard->result("Settings", R"({"operator":"ann"})");
  std::atomic<int> n{0};
  yard->handle("PutBlob", [&](const support::Request&, support::Peer& peer) {
    if (++n == 3) {
      peer.write(support::envelope(R"({"error":{"code":"full","message":"no room"}})"));
      return;
    }
    peer.write(support::envelope(R"({"result":{"hash":"ab","type":"text/plain","bytes":1}})"));
  });
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    for (const char* name : {"a", "b", "c"}) w.attach("cy", found(name, "x"), cx);
  });
  type_and_send("");
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.shown_yard().model->notice.empty(); }));
  EXPECT_EQ(calls("Mail"), 0u);
  const auto& files = draft_files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_FALSE(files[0].refused);
  ASSERT_TRUE(files[2].refused);
  EXPECT_NE(st().shown_yard().model->notice.find("not sent to cy: "), std::string::npos);
}

TEST_F(Sending, AFailureComesBackJoinedWithWhatWasTypedSince) {
  start();
  yard->refuse("Mail", "no", "not today");
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("first", lx); });
    w.send(cx);
    // Typed while the letter is on its way.
    w.words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("second", lx); });
  });
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.shown_yard().model->notice.empty(); }));
  EXPECT_EQ(st().words.read().value(), "first second");
  EXPECT_EQ(st().shown_yard().model->notice, "not sent to cy: not today");
}

TEST_F(Sending, WithoutARouteNothingIsTakenFromTheComposer) {
  start();
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    w.attach("cy", found("a.txt", "1"), cx);
    w.shown_yard().client.reset();
  });
  type_and_send("kept");
  EXPECT_EQ(st().words.read().value(), "kept");
  EXPECT_EQ(draft_files().size(), 1u);
  EXPECT_EQ(st().shown_yard().model->notice, "not sent to cy: this yard cannot be reached now");
}

TEST_F(Sending, ALetterOfAYardThatWentIsNotRestored) {
  start();
  act([](Cabwright& w, Cabwright::Cx& cx) {
    talk::Letter letter;
    letter.yard_key = 99;
    letter.yard_name = "gone yard";
    letter.party = "cy";
    letter.target = model::Target{model::Target::Local{"cy"}};
    letter.words = "lost";
    w.letter_back(letter, util::err(rail::Unsent{std::nullopt, {}, {}, "no answer"}), cx);
  });
  EXPECT_EQ(st().shown_yard().model->notice,
            "not sent to cy in gone yard: that yard entry was removed or changed, so its draft was not restored");
  EXPECT_EQ(st().words.read().value(), "");
}

TEST_F(Sending, LettersOfOneConversationGoInTheOrderWritten) {
  start();
  yard->result("Settings", R"({"operator":"ann"})");
  yard->result("PutBlob", R"({"hash":"ab","type":"text/plain","bytes":1})");
  yard->result("Mail", "{}");
  act([&](Cabwright& w, Cabwright::Cx& cx) { w.attach("cy", found("slow.txt", std::string(200000, 'x')), cx); });
  type_and_send("one with a file");
  type_and_send("two");
  type_and_send("three");
  ASSERT_TRUE(until([&](const Cabwright&) { return calls("Mail") == 3; }));
  const auto mails = yard->bodies("Mail");
  EXPECT_NE(mails[0].find("one with a file"), std::string::npos);
  EXPECT_NE(mails[1].find("\"two\""), std::string::npos);
  EXPECT_NE(mails[2].find("\"three\""), std::string::npos);
}

TEST_F(Sending, APastedImageShowsItsThumbnailAndOtherBytesTheirName) {
  start();
  act([](Cabwright& w, Cabwright::Cx& cx) { w.paste(kit::ClipboardImage{"png", png()}, cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return c.chat.attachment_images.count(1) == 1; }));
  act([](Cabwright& w, Cabwright::Cx& cx) { w.paste(kit::ClipboardImage{"gif", "GIF89a..."}, cx); });
  driver->run_until_parked();
  EXPECT_EQ(st().chat.attachment_images.count(2), 0u);
  EXPECT_EQ(draft_files().size(), 2u);
  EXPECT_EQ(draft_files()[1].name, "what was pasted");
  EXPECT_TRUE(shows("chip 2"));
  // A header that claims a huge picture is refused by the decode, not allocated.
  std::string huge = png(1, 1);
  // The IHDR chunk's width and height (bytes 16 to 23) made 65535 each; the check value
  // is not looked at before the size is.
  for (int i : {16, 20}) huge.replace(i, 4, std::string("\x00\x00\xff\xff", 4));
  act([&](Cabwright& w, Cabwright::Cx& cx) { w.paste(kit::ClipboardImage{"png", huge}, cx); });
  driver->run_until_parked();
  EXPECT_EQ(st().chat.attachment_images.count(3), 0u);
  EXPECT_TRUE(shows("chip 3"));
}

TEST_F(Sending, APasteIsMarkedByTheYardsLimits) {
  start();
  struct Case {
    const char* name;
    std::string settings;
    int before;
    std::string reason;
  };
  const std::string one_too_many =
      "what was pasted is one too many: with 64 attached mail carries 64 at most (shuntr settings: files_max)";
  const std::vector<Case> cases = {
      {"the 65th with no files_max", R"({"files_max":""})", 64, one_too_many},
      {"a letter counts as the default", R"({"files_max":"x"})", 64, one_too_many},
      {"a plus sign and digits", R"({"files_max":"+12"})", 12,
       "what was pasted is one too many: with 12 attached mail carries 12 at most (shuntr settings: files_max)"},
      {"zero takes none", R"({"files_max":"0"})", 0,
       "what was pasted is one too many: with 0 attached mail carries 0 at most (shuntr settings: files_max)"},
      {"within the limit", R"({"files_max":"3"})", 1, ""},
      {"over the blob limit, not counted", R"({"files_max":"0","blob_max_bytes":"10"})", 0,
       "the image is " + std::to_string(png().size()) +
           " bytes, and this yard takes one of 10 bytes at most (shuntr settings: blob_max_bytes)"},
  };
  for (const auto& c : cases) {
    yard->result("Settings", c.settings);
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      w.drafts.entry("cy").attachments.clear();
      for (int i = 0; i < c.before; ++i) w.attach("cy", found("f", "x"), cx);
      w.paste(kit::ClipboardImage{"png", png()}, cx);
    });
    const std::size_t n = static_cast<std::size_t>(c.before) + 1;
    ASSERT_TRUE(until([&](const Cabwright& w) {
      const auto& a = w.drafts.by_yard.at(w.yard_name).at("cy").attachments;
      return a.size() == n && (c.reason.empty() || a.back().refused);
    })) << c.name;
    const auto& last = draft_files().back();
    if (c.reason.empty()) {
      EXPECT_FALSE(last.refused) << c.name;
    } else {
      EXPECT_EQ(last.refused.value_or(""), c.reason) << c.name;
    }
  }
}

TEST_F(Sending, BackspaceInTheEmptyLineRemovesTheLastAttachment) {
  input::bind_keys(driver->app());
  start();
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    w.attach("cy", found("a", "1"), cx);
    w.attach("cy", found("b", png()), cx);
  });
  ASSERT_TRUE(until([](const Cabwright& c) { return c.chat.attachment_images.count(2) == 1; }));
  act([](Cabwright& w, Cabwright::Cx& cx) {
    if (auto* win = cx.app().window(w.window_handle)) win->focus(w.words.read().focus);
  });
  driver->press("backspace");
  driver->run_until_parked();
  ASSERT_EQ(draft_files().size(), 1u);
  EXPECT_EQ(draft_files()[0].name, "a");
  EXPECT_EQ(st().chat.attachment_images.count(2), 0u);
  ASSERT_TRUE(driver->click("remove 1"));
  driver->run_until_parked();
  EXPECT_TRUE(draft_files().empty());
  act([](Cabwright& w, Cabwright::Cx& cx) { w.remove_last(cx); });
  EXPECT_TRUE(draft_files().empty());
}

TEST_F(Sending, AMarkedChipIsDimAndSaysWhyOnce) {
  start();
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    for (int i = 0; i < 2; ++i) {
      draft::Found f = found("big", "x");
      f.refused = "too big";
      w.attach("cy", f, cx);
    }
    w.attach("cy", found("fine", "x"), cx);
  });
  const std::string d = dump();
  const auto first = d.find("! too big");
  ASSERT_NE(first, std::string::npos) << d;
  EXPECT_EQ(d.find("! too big", first + 1), std::string::npos) << "one line per reason";
}

// A dropped picture shows as a picture like a pasted one, in its proportions; a long name is
// cut in its middle, so that its extension still shows.
TEST_F(Sending, ADroppedPictureShowsItsThumbnailInProportionAndNamesKeepTheirEnds) {
  start();
  yard->result("Settings", R"({"operator":"ann"})");
  const auto picture = home / "wide.png";
  support::write_file(picture, png(320, 200));
  act([&](Cabwright& w, Cabwright::Cx& cx) { w.dropped({picture.string()}, cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.chat.attachment_images.empty(); }))
      << "the drop is shown as a picture";
  ASSERT_EQ(draft_files().size(), 1u);
  const std::string chip = "chip " + std::to_string(draft_files()[0].id);
  const kit::Node* box = driver->window().find(chip);
  ASSERT_TRUE(box) << dump();
  const kit::Node* image = nullptr;
  std::function<void(const kit::Node&)> walk = [&](const kit::Node& n) {
    if (n.kind == kit::Node::Kind::Image) image = &n;
    for (const auto& c : n.children) walk(c);
  };
  walk(*box);
  ASSERT_TRUE(image);
  EXPECT_NEAR(image->rect.w / image->rect.h, 1.6f, 0.05f) << "320 by 200 stays 320 by 200";
  act([&](Cabwright& w, Cabwright::Cx& cx) { w.attach("cy", found("quarterly-report-notes.txt", "x"), cx); });
  const std::string named = "chip " + std::to_string(draft_files()[1].id);
  const kit::Node* named_box = driver->window().find(named);
  ASSERT_TRUE(named_box);
  std::string shown;
  std::function<void(const kit::Node&)> text = [&](const kit::Node& n) {
    if (n.kind == kit::Node::Kind::Text && n.shaped && shown.empty() && n.content != "×") shown = n.shaped->shown();
    for (const auto& c : n.children) text(c);
  };
  text(*named_box);
  EXPECT_NE(shown.find("…"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 3), "txt") << shown;
  EXPECT_EQ(shown.substr(0, 2), "qu") << shown;
}

class Reacting : public Talk {
 protected:
  void SetUp() override {
    start({{6, "cy", "react to me", "[]", R"([{"from":"ann","emoji":"👍"}])"}});
    ASSERT_TRUE(driver->hover("body 6"));
    driver->run_until_parked();
  }
};

TEST_F(Reacting, AClickSendsTheMarkOrTakesTheOwnOneAway) {
  EXPECT_TRUE(shows("react 6")) << dump();
  yard->result("React", "{}");
  ASSERT_TRUE(driver->click("react 6 🎉"));
  ASSERT_TRUE(until([&](const Cabwright&) { return yard->bodies("React").size() == 1; }));
  EXPECT_EQ(yard->bodies("React")[0], R"({"seq":6,"emoji":"🎉","actor":"ann"})");
  ASSERT_TRUE(driver->hover("body 6"));
  driver->run_until_parked();
  ASSERT_TRUE(driver->click("react 6 👍"));
  ASSERT_TRUE(until([&](const Cabwright&) { return yard->bodies("React").size() == 2; }));
  EXPECT_EQ(yard->bodies("React")[1], R"({"seq":6,"emoji":"","actor":"ann"})");
}

TEST_F(Reacting, AYardWithoutTheCallStopsShowingTheRowAndOtherErrorsSaySo) {
  yard->refuse("React", "bad", "no room for it");
  ASSERT_TRUE(driver->click("react 6 👀"));
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.shown_yard().model->notice.empty(); }));
  EXPECT_EQ(st().shown_yard().model->notice, "not reacted: no room for it");
  EXPECT_FALSE(st().shown_yard().react_unsupported);
  yard->refuse("React", "error", "no such method: React");
  ASSERT_TRUE(driver->hover("body 6"));
  driver->run_until_parked();
  act([](Cabwright& w, Cabwright::Cx& cx) { w.notice("", cx); });
  ASSERT_TRUE(driver->click("react 6 👀"));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().react_unsupported; }));
  EXPECT_TRUE(st().shown_yard().model->notice.empty());
  ASSERT_TRUE(driver->hover("body 6"));
  driver->run_until_parked();
  EXPECT_FALSE(shows("react 6 ")) << "the row is gone for this yard";
}

TEST_F(Reacting, TheRowFloatsAboveTheEntryButNeverAboveTheThread) {
  act([](Cabwright& w, Cabwright::Cx& cx) {
    const talk::Thread& t = w.thread_rows();
    // The body of the only letter is row 3: the top line, the day break and its head before it.
    ASSERT_EQ(t.rows.size(), 4u);
    auto row = w.react_row(6, 3, {}, theme::Palette::light(), cx);
    ASSERT_TRUE(row);
    const auto bounds = w.view.talk_scroll.bounds_for_item(3);
    ASSERT_TRUE(bounds);
    const float d = bounds->y - w.view.talk_scroll.viewport().y;
    EXPECT_FLOAT_EQ(row->style.inset.top.v, std::max(-d, -36.0f));
  });
  act([](Cabwright& w, Cabwright::Cx& cx) {
    w.layers.image_open = rail::ImageOpen{"ab", std::nullopt, 1};
    cx.notify();
  });
  EXPECT_FALSE(st().react_shown(6)) << "no row under an overlay";
}

// A mark takes the pointer over its whole box wherever its row stands: lifted above its
// letter's head, or dropped into the letter when the head is cut by the thread's top, where
// the row reaches over the letter's body, drawn after the head.
struct RowAt {
  const char* name;
  int rows_above;  // the row at the thread's top, counted up from the letter's head
  float into;      // how far the thread's top is into that row
  bool over_body;  // whether the mark's centre lies over the letter's body
};

class ReactingWhere : public Talk, public ::testing::WithParamInterface<RowAt> {};

TEST_P(ReactingWhere, AClickAtTheMarksCentreShowsItsHoverAndSendsIt) {
  std::vector<LetterSpec> letters;
  for (std::uint64_t seq = 1; seq <= 30; ++seq) letters.push_back({seq, seq % 2 ? "cy" : "ann", "letter " + std::to_string(seq)});
  start(letters);
  yard->result("React", "{}");
  // Letter 15 has a head of its own: its sender differs from the letter before.
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    const talk::Thread& t = w.thread_rows();
    std::size_t head = 0;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      if (t.rows[i].kind == talk::Row::Head && t.entries[t.rows[i].entry].seq == 15) head = i;
    }
    ASSERT_GT(head, 4u);
    w.view.talk_scroll.scroll_to_item(head - static_cast<std::size_t>(GetParam().rows_above), GetParam().into);
    cx.notify();
  });
  driver->run_until_parked();
  ASSERT_TRUE(driver->hover("body 15"));
  const auto mark = driver->bounds("react 15 🎉");
  const auto body = driver->bounds("body 15");
  ASSERT_TRUE(mark && body) << dump();
  ASSERT_EQ(body->contains(mark->center()), GetParam().over_body) << "the case's geometry";
  driver->move_to(mark->center());
  EXPECT_TRUE(st().chat.hovered_mark && st().chat.hovered_mark->second == "🎉") << "the mark shows its hover";
  driver->click_at(mark->center());
  ASSERT_TRUE(until([&](const Cabwright&) { return yard->bodies("React").size() == 1; }));
  EXPECT_EQ(yard->bodies("React")[0], R"({"seq":15,"emoji":"🎉","actor":"ann"})");
}

INSTANTIATE_TEST_SUITE_P(Rows, ReactingWhere,
                         ::testing::Values(RowAt{"lifted", 3, 0, false}, RowAt{"dropped", 0, 12, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window::test
