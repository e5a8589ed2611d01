// The pure helpers of the screens, and the mail sending behind the rail against the fake
// yard.
#include <gtest/gtest.h>

#include <fstream>

#include "support/fake_yard.h"
#include "support/scratch.h"
#include "window/rail/picture.h"
#include "window/rail/post.h"
#include "window/rail/probe.h"
#include "window/state/counts.h"
#include "window/words/timetable_words.h"
#include "window/words/words.h"
#include "window/png.h"
#include "window_frame/frame.h"

namespace window::test {
namespace {

TEST(Counts, TheLinesSayWhatWaitsInTheirOrder) {
  struct Case {
    state::Counts c;
    const char* line;
    std::uint64_t short_count;
    const char* switcher;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, "nothing waiting", 0, "nothing waiting"},
      {{1, 0, 1, 5}, "1 mail \xc2\xb7 1 decision", 2, "1 decision \xc2\xb7 1 mail"},
      {{2, 3, 4, 0}, "4 mail \xc2\xb7 2 decisions \xc2\xb7 3 notices", 6,
       "2 decisions \xc2\xb7 4 mail \xc2\xb7 3 notices"},
      {{0, 1, 0, 0}, "1 notice", 0, "1 notice"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(k.c.line(), k.line);
    EXPECT_EQ(k.c.switcher(), std::make_pair(k.short_count, std::string(k.switcher)));
  }
  // The unread letters and the beads with open asks of a model.
  const auto c = state::Counts::of(model_with(2, 3, 1));
  EXPECT_EQ(c.mail, 2u);
  EXPECT_EQ(c.decisions, 3u);
  EXPECT_EQ(c.notices, 1u);
}

TEST(Picture, OfABlobSaysWhyItIsNotShown) {
  using Blob = util::Result<std::optional<std::string>, api::Error>;
  EXPECT_TRUE(rail::Picture::of("0123456789", Blob(std::optional<std::string>(png(2, 2))), 240).shown());
  struct Case {
    const char* id;
    Blob blob;
    std::string line;
  };
  const Case cases[] = {
      {"0123456789", Blob(std::optional<std::string>("GIF89a")), "image 01234567: neither a PNG nor a JPEG, and not shown"},
      {"abc", Blob(std::optional<std::string>()), "image abc: the yard no longer has it"},
      // The 9th byte continues a character: the id stays whole.
      {"0123456\xc3\xa9z", Blob(std::optional<std::string>()), "image 0123456\xc3\xa9z: the yard no longer has it"},
      {"abc", Blob(util::err(api::Error(api::Error::Refused{"gone", "no such blob"}))),
       "image abc: " + api::Error(api::Error::Refused{"gone", "no such blob"}).to_string()},
  };
  for (const auto& k : cases) {
    const auto p = rail::Picture::of(k.id, k.blob, 240);
    ASSERT_TRUE(std::holds_alternative<rail::Picture::Failed>(p.value)) << k.line;
    EXPECT_EQ(std::get<rail::Picture::Failed>(p.value).line, k.line);
  }
  // A PNG signature that does not decode, or one past the decoding limits, is shown by the
  // view's fallback: a picture with no image.
  kit::DecodeLimits tight;
  tight.max_side = 1;
  for (const auto& p : {rail::Picture::of("abc", Blob(std::optional<std::string>(std::string("\x89PNG\r\n\x1a\n") + "broken")), 240),
                        rail::Picture::of("abc", Blob(std::optional<std::string>(png(2, 2))), 240, tight)}) {
    ASSERT_TRUE(p.shown());
    EXPECT_FALSE(std::get<rail::Picture::Shown>(p.value).image);
  }
}

TEST(RunAddress, TheTypedRunBaseElseTheWebViewsOwn) {
  EXPECT_EQ(rail::run_address_of("", "http://127.0.0.1:8791/")->text(), "http://127.0.0.1:8789");
  EXPECT_EQ(rail::run_address_of("  https://runs.example.net ", "http://127.0.0.1:8791/")->text(),
            "https://runs.example.net");
  EXPECT_FALSE(rail::run_address_of("not an address", "http://127.0.0.1:8791/")) << "the web view is not tried";
  EXPECT_FALSE(rail::run_address_of("", ""));
}

TEST(Words, IdsOfYardWordsReadBackOneWay) {
  EXPECT_EQ(words::id_part("near"), "near");
  EXPECT_EQ(words::id_part("count x"), "\"count x\"");
  EXPECT_EQ(words::id_part("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(words::id_part(""), "\"\"");
  // "switch count x" of the yard "count x" and of the yard "x" differ.
  EXPECT_NE("switch " + words::id_part("count x"), "switch count " + words::id_part("x"));
}

TEST(Words, Plurals) {
  EXPECT_EQ(words::plural(0, "none", "file", "files"), "none");
  EXPECT_EQ(words::plural(0, "", "file", "files"), "0 files");
  EXPECT_EQ(words::plural(1, "none", "file", "files"), "1 file");
  EXPECT_EQ(words::plural(3, "none", "file", "files"), "3 files");
}

TEST(Words, AWorkersNameIsSixBytesCutBetweenCharactersWithNoDanglingDash) {
  struct Case {
    const char* worker;
    const char* line;
  };
  for (const Case k : {Case{"drovr ab-cdefgh", "worked by ab-cde"}, Case{"drovr abcde-fgh", "worked by abcde"},
                       Case{"abc\xc3\xa9\xc3\xa9", "worked by abc\xc3\xa9"}, Case{"drovr able", "worked by able"}}) {
    api::FlowBead b;
    b.worker = k.worker;
    EXPECT_EQ(words::worker_words(b)->line, k.line) << k.worker;
  }
}

struct Post : ::testing::Test {
  support::Scratch home;
  std::unique_ptr<support::FakeYard> yard = support::FakeYard::socket();
  api::Client client{api::Way::socket(yard->server().socket_path())};
  const model::Target to{model::Target::Local{"cy"}};

  draft::Attachment file(std::uint64_t id, const std::string& name, const std::string& bytes) {
    return draft::Attachment{id, name, std::nullopt, bytes, bytes.size()};
  }
  std::size_t calls(const std::string& kind) { return yard->bodies(kind).size(); }
};

TEST_F(Post, WithoutFilesNothingIsReadOrUploaded) {
  yard->result("Mail", "{}");
  auto sent = rail::post(client, "ann", to, "hello", {});
  ASSERT_TRUE(sent) << sent.error().why;
  EXPECT_TRUE(sent->empty());
  EXPECT_EQ(calls("Settings"), 0u);
  EXPECT_EQ(calls("PutBlob"), 0u);
  EXPECT_EQ(calls("Mail"), 1u);
}

TEST_F(Post, FilesGoUpInOrderAndTravelWithTheLetter) {
  yard->result("Settings", R"({"operator":"ann"})");
  yard->result("PutBlob", R"({"hash":"h1","type":"text/plain","bytes":3})");
  yard->result("Mail", "{}");
  yard->result("MailPeer", R"({"peer":"far","kind":"mail","at":"2026-12-27T10:00:00Z"})");
  auto sent = rail::post(client, "ann", model::Target{model::Target::Linked{"cy", "far"}}, "see",
                         {file(1, "a.txt", "one"), file(2, "b.txt", "two")});
  ASSERT_TRUE(sent) << sent.error().why;
  EXPECT_EQ(sent->size(), 2u);
  EXPECT_EQ(calls("PutBlob"), 2u);
  ASSERT_EQ(calls("MailPeer"), 1u);
  EXPECT_NE(yard->bodies("MailPeer")[0].find(R"("name":"b.txt")"), std::string::npos);
}

TEST_F(Post, EachRefusalSaysWhyAndNamesTheFileAtFault) {
  struct Case {
    const char* what;
    std::function<void(support::FakeYard&)> serve;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<std::uint64_t> refused;
    std::string why;
    std::size_t uploads;
  };
  const std::string big(2048, 'x');
  const std::vector<Case> cases = {
      {"the settings cannot be read",
       [](support::FakeYard& y) { y.refuse("Settings", "refused", "no settings here"); },
       {{"a.txt", "a"}}, std::nullopt, "", 0},
      {"too many files",
       [](support::FakeYard& y) { y.result("Settings", R"({"files_max":"1"})"); },
       {{"a.txt", "a"}, {"b.txt", "b"}}, std::nullopt,
       "the draft holds 2 files, and mail carries 1 at most (shuntr settings: files_max)", 0},
      {"one too large, before any goes up",
       [](support::FakeYard& y) { y.result("Settings", R"({"blob_max_bytes":"1024"})"); },
       {{"a.txt", "a"}, {"b.txt", big}}, 2, "the file is 2 KiB, and this yard takes one of 1 KiB at most "
                                            "(shuntr settings: blob_max_bytes)", 0},
      {"an upload refused",
       [](support::FakeYard& y) {
         y.result("Settings", "{}");
         y.refuse("PutBlob", "refused", "disk full");
       },
       {{"a.txt", "a"}}, 1, "", 1},
      {"the letter refused",
       [](support::FakeYard& y) {
         y.result("Settings", "{}");
         y.result("PutBlob", R"({"hash":"h1"})");
         y.refuse("Mail", "refused", "no such party");
       },
       {{"a.txt", "a"}}, std::nullopt, "", 1},
  };
  for (const auto& k : cases) {
    yard = support::FakeYard::socket();
    client = api::Client(api::Way::socket(yard->server().socket_path()));
    k.serve(*yard);
    std::vector<draft::Attachment> files;
    std::uint64_t id = 0;
    for (const auto& [name, bytes] : k.files) files.push_back(file(++id, name, bytes));
    auto sent = rail::post(client, "ann", to, "words", files);
    ASSERT_FALSE(sent) << k.what;
    EXPECT_EQ(sent.error().refused, k.refused) << k.what;
    if (!k.why.empty()) {
      EXPECT_EQ(sent.error().why, k.why) << k.what;
    }
    EXPECT_FALSE(sent.error().why.empty()) << k.what;
    EXPECT_EQ(sent.error().words, "words") << k.what;
    EXPECT_EQ(sent.error().attachments, files) << k.what;
    EXPECT_EQ(calls("PutBlob"), k.uploads) << k.what;
  }
}

}  // namespace
}  // namespace window::test
