// Drafts per yard and place, the attachment counter, and the helpers the deciding roads use.
#include <gtest/gtest.h>

#include "draft/drafts.h"

namespace {

draft::Found file(const std::string& name, std::optional<std::string> why = std::nullopt) {
  return draft::Found{name, "x", std::move(why), 1};
}

TEST(Drafts, IdentifiersNeverComeBackAndReadsMakeNothing) {
  draft::Drafts d;
  d.yard = "main";
  EXPECT_TRUE(d.attachments("ada").empty());
  EXPECT_TRUE(d.take("ada").empty());
  EXPECT_EQ(d.take_text("ada"), "");
  EXPECT_TRUE(d.by_yard.empty()) << "reads make no draft";
  EXPECT_EQ(d.attach("ada", file("a")), 1u);
  EXPECT_EQ(d.next_id(), 2u) << "a card's file takes the one in between";
  EXPECT_EQ(d.attach("ada", file("b")), 3u);
  EXPECT_EQ(d.remove_last("ada"), 3u);
  EXPECT_EQ(d.attach("ada", file("c")), 4u);
  d.put_text("ada", "hello");
  EXPECT_EQ(d.take("ada").size(), 2u);
  EXPECT_EQ(d.entry("ada").text, "hello") << "take leaves the words";
  d.attach("ada", file("d"));
  EXPECT_EQ(d.take_text("ada"), "hello");
  EXPECT_EQ(d.attachments("ada").size(), 1u) << "take_text leaves the files";
  EXPECT_EQ(d.remove_last("bo"), std::nullopt);
}

TEST(Drafts, RestoredFilesGoFirstAndRefusalsAndRemovalsReachEveryYard) {
  draft::Drafts d;
  d.yard = "main";
  d.attach("ada", file("new"));
  std::vector<draft::Attachment> back = {draft::Attachment::of(10, file("r1")), draft::Attachment::of(11, file("r2"))};
  // A result that began in "main" comes back while "far" is shown.
  d.yard = "far";
  d.restore("main", "ada", back);
  d.refuse(11, "too large");
  d.remove(10);
  const auto& files = d.by_yard["main"]["ada"].attachments;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "r2");
  EXPECT_EQ(files[0].refused, "too large");
  EXPECT_EQ(files[1].name, "new");
  EXPECT_TRUE(d.attachments("ada").empty()) << "far has its own drafts";
}

TEST(Drafts, RenameMovesTheDraftsAndTheCurrentYardForgetGivesTheIds) {
  draft::Drafts d;
  d.yard = "old";
  d.attach("ada", file("a"));
  d.yard = "other";
  d.put_text("bo", "x");
  d.yard = "old";
  d.rename("old", "other");
  EXPECT_EQ(d.yard, "other");
  EXPECT_EQ(d.attachments("ada").size(), 1u);
  EXPECT_FALSE(d.by_yard["other"].count("bo")) << "the new name's own drafts are dropped";
  d.rename("none", "fresh");
  EXPECT_EQ(d.yard, "other");
  d.yard = "none";
  d.rename("none", "fresh");
  EXPECT_EQ(d.yard, "fresh") << "a yard without drafts still moves the current yard";
  EXPECT_EQ(d.forget("other"), std::vector<std::uint64_t>{1});
  EXPECT_FALSE(d.by_yard.count("other"));
}

TEST(Drafts, TheHelpers) {
  std::vector<draft::Attachment> plain = {draft::Attachment::of(1, file("a"))};
  std::vector<draft::Attachment> one = {draft::Attachment::of(1, file("a.png", "A"))};
  std::vector<draft::Attachment> three = {draft::Attachment::of(1, file("a", "A")), draft::Attachment::of(2, file("b", "B")),
                                          draft::Attachment::of(3, file("c", "A"))};
  EXPECT_EQ(draft::note_unsendable("  ", plain), "a note with a file needs words: say what it shows");
  EXPECT_EQ(draft::note_unsendable("words", one), "a.png is marked and cannot go: remove it, then send");
  EXPECT_EQ(draft::note_unsendable("words", three), "3 attachments are marked and cannot go: remove them, then send");
  EXPECT_EQ(draft::note_unsendable("", {}), std::nullopt);
  EXPECT_EQ(draft::note_unsendable("words", plain), std::nullopt);
  EXPECT_FALSE(draft::empty("", one));
  EXPECT_TRUE(draft::empty(" \u3000 ", {}));
  EXPECT_EQ(draft::reasons(three), (std::vector<std::string>{"A", "B"}));

  const std::vector<std::tuple<std::string, std::string, std::string>> rejoined = {
      {"a", "b", "a b"}, {"", "b", "b"}, {"a", "", "a"}, {" ", "b", "  b"}};
  for (const auto& [back, since, want] : rejoined) EXPECT_EQ(draft::rejoin(back, since), want);

  const std::string seventy(70, 'q');
  EXPECT_EQ(draft::ask_reference("cw-1", seventy), "re cw-1 \"" + std::string(63, 'q') + "...\"");
  EXPECT_EQ(draft::ask_reference("cw-1", "which one?\r\nmore"), "re cw-1 \"which one?\"");
  EXPECT_EQ(draft::ask_reference("cw-1", ""), "re cw-1 \"\"");
  EXPECT_EQ(draft::ask_reference("b", std::string(63, 'q') + "\u00e9"), "re b \"" + std::string(63, 'q') + "...\"");

  const std::string ref = "re cw-1 \"x\"";
  EXPECT_EQ(draft::prepend_reference("", ref), std::pair(ref + "\n\n", ref.size() + 1));
  EXPECT_EQ(draft::prepend_reference("hi", ref), std::pair(ref + "\n\nhi", ref.size() + 1));
  EXPECT_EQ(draft::prepend_reference(ref + "\nhi", ref), std::pair(ref + "\nhi", ref.size() + 1));
  EXPECT_EQ(draft::prepend_reference(ref, ref), std::pair(ref, ref.size()));
}

}  // namespace

namespace {

TEST(Drafts, AReferenceCarriesNoControlOrDirectionMarks) {
  EXPECT_EQ(draft::ask_reference("cw-\u202e1", "which\x07 one\u2066?"), "re cw-1 \"which one?\"");
}

}  // namespace
