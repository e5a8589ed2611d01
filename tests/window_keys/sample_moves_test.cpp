// The window on the sample yard over its real socket, driven as the operator drives it: a
// letter with a pasted picture and a dropped file shows in the thread, an answered ask shows
// among the decided, a reaction's mark shows under its letter.
#include <gtest/gtest.h>

#include "support/picture.h"
#include "window_keys/sample.h"

namespace window::test {
namespace {

using S = model::Selected;

class SampleMoves : public OnSample {
 protected:
  std::string texts_in(const std::string& id) {
    std::string out;
    std::function<void(const kit::Node&)> walk = [&](const kit::Node& n) {
      if (n.kind == kit::Node::Kind::Text) out += n.content + "|";
      for (const auto& c : n.children) walk(c);
    };
    if (const kit::Node* n = win().find(id)) walk(*n);
    return out;
  }
  bool drawn(const std::string& id) {
    driver->window().request_redraw();
    driver->run_until_parked();
    return win().find(id) != nullptr;
  }
  bool eventually(const std::function<bool()>& done) { return driver->run_until(done, std::chrono::seconds(10)); }
  // The newest letter of the shown conversation.
  std::optional<model::Entry> newest() {
    auto entries = st().shown_yard().model->entries_of(st().shown_yard().model->selected, st().now(), st().zone());
    if (entries.empty()) return std::nullopt;
    return entries.back();
  }
  void talk_with(const std::string& party) {
    select(S::Conversation{party});
    ASSERT_TRUE(eventually([&] { return newest().has_value(); }));
    win().focus(st().words.read().focus);
    driver->run_until_parked();
  }
};

TEST_F(SampleMoves, ALetterWithAPastedPictureAndADroppedFileShowsInTheThread) {
  open_sample();
  talk_with("able");
  const std::uint64_t before = newest()->seq;
  driver->set_clipboard(kit::ClipboardItem{std::nullopt, kit::ClipboardImage{"png", support::sample_picture(320, 200)}});
  EXPECT_TRUE(driver->press("secondary-v"));
  const auto dropped = home / "notes.txt";
  support::write_file(dropped, "what the parser still misses\n");
  ASSERT_TRUE(driver->drop("cabwright", {dropped.string()}));
  ASSERT_TRUE(eventually([&] { return drawn("chip 2"); })) << driver->dump();
  driver->type("here is the screen\n");

  ASSERT_TRUE(eventually([&] { return newest() && newest()->seq > before; })) << st().shown_yard().model->notice;
  const model::Entry letter = *newest();
  EXPECT_EQ(letter.text, "here is the screen");
  ASSERT_EQ(letter.files.size(), 2u);
  EXPECT_EQ(letter.files[0].type, "image/png");
  EXPECT_EQ(letter.files[1].name, "notes.txt");
  const std::string body = "body " + std::to_string(letter.seq);
  // The picture is fetched from the yard and drawn; the file is a row with its name.
  ASSERT_TRUE(eventually([&] { return drawn("image open " + letter.files[0].hash); })) << driver->dump();
  EXPECT_TRUE(drawn("file " + letter.files[1].hash));
  EXPECT_NE(texts_in(body).find("here is the screen"), std::string::npos);
  EXPECT_NE(texts_in(body).find("notes.txt"), std::string::npos);
  EXPECT_FALSE(drawn("chip 1")) << "the composer is empty again";
}

TEST_F(SampleMoves, AnAnsweredAskShowsAmongTheDecided) {
  open_sample();
  mode(model::Mode::Decisions);
  select(S::Decision{"cw-100"});
  ASSERT_TRUE(eventually([&] { return st().shown_yard().model->beads.count("cw-100") > 0; }));
  const std::size_t waiting = st().shown_yard().model->open_asks.size();
  EXPECT_TRUE(driver->press("2"));
  EXPECT_TRUE(driver->press("enter"));
  // The yard's own record comes back with the next read: by whom, and no longer waiting.
  ASSERT_TRUE(eventually([&] {
    const auto& m = *st().shown_yard().model;
    return !m.decided.empty() && m.decided.front().bead == "cw-100" && m.decided.front().by == "ann";
  })) << st().shown_yard().model->notice;
  EXPECT_EQ(st().shown_yard().model->open_asks.size(), waiting - 1);
  EXPECT_EQ(st().shown_yard().model->decided.front().option_label, "Do it properly");
  // A window tall enough to hold the whole list; the operator opens the decided.
  driver->resize(kit::Size{960, 2400});
  ASSERT_TRUE(drawn("decided"));
  ASSERT_TRUE(driver->click("decided"));
  ASSERT_TRUE(eventually([&] { return drawn("decided") && st().shown_yard().model->show_decided; }));
  const std::string list = texts_in("list");
  const auto decided = list.find("Decided");
  ASSERT_NE(decided, std::string::npos) << list;
  EXPECT_NE(list.find("Which way should the parser go?", decided), std::string::npos) << list;
  EXPECT_EQ(list.find("Which way should the parser go?"), list.find("Which way should the parser go?", decided))
      << "it waits no longer";
}

TEST_F(SampleMoves, AReactionsMarkShowsUnderItsLetter) {
  open_sample();
  talk_with("bo");
  const std::uint64_t seq = newest()->seq;
  const std::string body = "body " + std::to_string(seq);
  ASSERT_TRUE(driver->hover(body));
  driver->run_until_parked();
  ASSERT_TRUE(driver->click("react " + std::to_string(seq) + " 🎉")) << driver->dump();
  ASSERT_TRUE(eventually([&] { return drawn(body) && texts_in(body).find("🎉 ann") != std::string::npos; }))
      << texts_in(body);
  // The same mark again takes it back.
  ASSERT_TRUE(driver->hover(body));
  driver->run_until_parked();
  ASSERT_TRUE(driver->click("react " + std::to_string(seq) + " 🎉"));
  ASSERT_TRUE(eventually([&] { return drawn(body) && texts_in(body).find("🎉 ann") == std::string::npos; }));
}

}  // namespace
}  // namespace window::test
