#include "files/kept.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/scratch.h"

namespace {

using support::read_file;
using support::Scratch;
namespace fs = std::filesystem;

void put(const fs::path& p, const std::string& text, mode_t mode = 0600) {
  support::write_file(p, text);
  ASSERT_EQ(::chmod(p.c_str(), mode), 0);
}

std::string holds_no_token(const fs::path& p) {
  return "The token file " + p.native() +
         " holds no token: one is a line, as the yard gave it, with cabwright's marker and the address of its "
         "yard where it wrote them.";
}

TEST(KeptRead, ContentsToCredentialsOrRefusals) {
  struct Case {
    const char* what;
    const files::KeptKind* kind;
    std::string text;
    // Empty credential: refused with the kind's content sentence.
    std::string credential;
    std::string address;
    bool marked;
    bool ends_with_newline;
  };
  const auto* T = &files::TOKEN;
  const auto* S = &files::SESSION;
  const auto* V = &files::VOICE_KEY;
  const Case cases[] = {
      {"credential alone, no line feed", T, "tok", "tok", "", false, false},
      {"marked with address", T, "tok\n!cabwright-token-v1\nhttps://y.example/base/\n", "tok", "https://y.example/base",
       true, true},
      {"marked without address", T, "tok\n!cabwright-token-v1\n", "tok", "", true, true},
      {"older form with address", T, "tok\nhttps://y.example\n", "tok", "https://y.example", false, true},
      {"blank lines and spaces around", T, "\n \n  tok \n!cabwright-token-v1  \n\n", "tok", "", true, true},
      {"carriage returns", T, "tok\r\n!cabwright-token-v1\r\n", "tok", "", true, true},
      {"fourth line", T, "tok\n!cabwright-token-v1\nhttps://y.example\nmore\n", "", "", false, false},
      {"blank line before the marker", T, "tok\n\n!cabwright-token-v1\n", "", "", false, false},
      {"space inside", T, "to k\n", "", "", false, false},
      {"tab inside", T, "to\tk\n", "", "", false, false},
      {"not ASCII", T, "t\xc3\xb6k\n", "", "", false, false},
      {"second line no address", T, "tok\nnot an address\n", "", "", false, false},
      {"address with a query", T, "tok\n!cabwright-token-v1\nhttps://y.example/?a=b\n", "", "", false, false},
      {"plain http elsewhere", T, "tok\nhttp://10.0.0.2\n", "", "", false, false},
      {"plain http here", T, "tok\nhttp://127.0.0.1:8790\n", "tok", "http://127.0.0.1:8790", false, true},
      {"empty file", T, "", "", "", false, false},
      {"white space only", T, " \n\t\n", "", "", false, false},
      {"marker of another kind", T, "tok\n!cabwright-session-v1\n", "", "", false, false},
      {"session marked", S, "s3ss\n!cabwright-session-v1\nhttps://edge.example\n", "s3ss", "https://edge.example",
       true, true},
      {"voice key marked", V, "sk-abc\n!cabwright-voice-v1\n", "sk-abc", "", true, true},
      {"voice key alone", V, "sk-abc\n", "", "", false, false},
      {"voice key with third line", V, "sk-abc\n!cabwright-voice-v1\nhttps://x.example\n", "", "", false, false},
      {"voice key older form", V, "sk-abc\nhttps://x.example\n", "", "", false, false},
  };
  Scratch dir;
  for (const auto& c : cases) {
    auto p = dir / "cred";
    put(p, c.text);
    auto got = c.kind->read(p);
    if (c.credential.empty()) {
      ASSERT_FALSE(got) << c.what;
      std::string want;
      if (c.kind == V) {
        want = "The voice key file " + p.native() +
               " holds no voice key: one is a line, as OpenAI gave it, with cabwright's marker under it.";
      } else if (c.kind == S) {
        want = "The session file " + p.native() +
               " holds no session: one is a line, as signing in gave it, with cabwright's marker and the address "
               "of its edge where it wrote them.";
      } else {
        want = holds_no_token(p);
      }
      EXPECT_EQ(got.error(), want) << c.what;
      continue;
    }
    ASSERT_TRUE(got) << c.what << ": " << got.error();
    EXPECT_EQ(got->credential, c.credential) << c.what;
    EXPECT_EQ(got->address ? got->address->text() : "", c.address) << c.what;
    EXPECT_EQ(got->marked, c.marked) << c.what;
    EXPECT_EQ(got->ends_with_newline, c.ends_with_newline) << c.what;
  }
}

TEST(KeptRead, ModesOpenToOthersAreRefused) {
  struct Case {
    mode_t mode;
    const char* shown;  // empty: accepted
  };
  const Case cases[] = {
      {0600, ""}, {0400, ""}, {04600, ""}, {0700, ""},
      {0640, "0640"}, {0604, "0604"}, {0610, "0610"}, {0601, "0601"}, {0666, "0666"}, {02660, "0660"},
  };
  Scratch dir;
  for (const auto& c : cases) {
    auto p = dir / "yard.token";
    put(p, "tok\n!cabwright-token-v1\n", c.mode);
    auto got = files::TOKEN.read(p);
    if (std::string(c.shown).empty()) {
      EXPECT_TRUE(got) << std::oct << c.mode;
    } else {
      ASSERT_FALSE(got) << std::oct << c.mode;
      EXPECT_EQ(got.error(), "The token file " + p.native() + " is open to others (mode " + c.shown +
                                 "), and is refused: whoever reads it calls the yard as you. Make it yours alone: "
                                 "chmod 600 " + p.native());
    }
  }
}

TEST(KeptRead, RisksOfEachKind) {
  Scratch dir;
  auto p = dir / "cred";
  put(p, "x\n", 0644);
  EXPECT_EQ(files::SESSION.read(p).error(),
            "The session file " + p.native() +
                " is open to others (mode 0644), and is refused: whoever reads it is signed in as this yard's user. "
                "Make it yours alone: chmod 600 " + p.native());
  EXPECT_EQ(files::VOICE_KEY.read(p).error(),
            "The voice key file " + p.native() +
                " is open to others (mode 0644), and is refused: whoever reads it calls OpenAI as you. Make it "
                "yours alone: chmod 600 " + p.native());
}

TEST(KeptRead, MissingFilesAndOtherThings) {
  Scratch dir;
  auto missing = dir / "none";
  EXPECT_EQ(files::TOKEN.read(missing).error(),
            "This device has no token: " + missing.native() +
                " is not there. Pair it in the settings, with a code the yard's operator opens: shuntr user device "
                "pair <user> <device>");
  EXPECT_EQ(files::SESSION.read(missing).error(),
            "Not signed in: " + missing.native() + " is not there. Sign in to this hosted yard again.");
  EXPECT_EQ(files::VOICE_KEY.read(missing).error(),
            "There is no voice key: " + missing.native() +
                " is not there. Type your OpenAI key in the settings' Voice section, or set CABWRIGHT_OPENAI_KEY.");

  fs::create_directory(dir / "folder");
  EXPECT_EQ(files::TOKEN.read(dir / "folder").error(),
            "The token file " + (dir / "folder").native() + " is not a regular file, and is refused.");

  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(files::SESSION.read(dir / "pipe").error(),
            "The session file " + (dir / "pipe").native() + " is not a regular file, and is refused.");

  put(dir / "latin1", "t\xf6k\n");
  EXPECT_EQ(files::TOKEN.read(dir / "latin1").error(),
            "The token file " + (dir / "latin1").native() + " cannot be read: stream did not contain valid UTF-8");

  support::write_file(dir / "plain", "x");
  auto under_file = dir / "plain" / "yard.token";
  EXPECT_EQ(files::TOKEN.read(under_file).error(),
            "The token file " + under_file.native() + " cannot be read: Not a directory");
}

TEST(KeptRead, LinksAreFollowedButNotManaged) {
  Scratch dir;
  put(dir / "real.token", "tok\n!cabwright-token-v1\n");
  fs::create_symlink(dir / "real.token", dir / "link.token");
  auto got = files::TOKEN.read(dir / "link.token");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->credential, "tok");
  EXPECT_TRUE(files::is_managed_token_file(dir / "real.token"));
  EXPECT_FALSE(files::is_managed_token_file(dir / "link.token"));

  fs::create_symlink(dir / "gone", dir / "dangling");
  EXPECT_EQ(files::TOKEN.read(dir / "dangling").error(),
            "This device has no token: " + (dir / "dangling").native() +
                " is not there. Pair it in the settings, with a code the yard's operator opens: shuntr user device "
                "pair <user> <device>");
}

TEST(KeptRead, ManagedNeedsKindAndMarker) {
  Scratch dir;
  struct Case {
    const char* text;
    mode_t mode;
    bool token;
    bool session;
  };
  const Case cases[] = {
      {"tok\n!cabwright-token-v1\nhttps://y.example\n", 0600, true, false},
      {"tok\n!cabwright-session-v1\n", 0600, false, true},
      {"tok\n", 0600, false, false},
      {"tok\nhttps://y.example\n", 0600, false, false},
      {"tok\n!cabwright-token-v1\n", 0644, false, false},
  };
  for (const auto& c : cases) {
    auto p = dir / "f";
    put(p, c.text, c.mode);
    EXPECT_EQ(files::is_managed_token_file(p), c.token) << c.text;
    EXPECT_EQ(files::is_managed_session_file(p), c.session) << c.text;
  }
  EXPECT_FALSE(files::is_managed_token_file(dir / "missing"));
}

std::vector<std::string> temp_files(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(".cabwright-token-")) out.push_back(e.path().filename());
  }
  return out;
}

TEST(TokenPlace, WritesOwnerOnlyThroughATemporaryFile) {
  Scratch dir;
  auto target = dir / "new/folder/yard-lab.token";
  auto place = files::token_place(target);
  ASSERT_TRUE(place) << place.error();
  const std::string prefix = ".cabwright-token-" + std::to_string(::getpid()) + "-yard-lab.token-";
  EXPECT_TRUE(place->temp().filename().string().starts_with(prefix)) << place->temp();
  EXPECT_TRUE(place->temp().filename().string().ends_with(".new"));
  EXPECT_EQ(place->temp().parent_path(), target.parent_path());
  EXPECT_FALSE(fs::exists(target));

  auto address = api::Address::parse_as("https://y.example/base/", api::AddressRole::Yard);
  ASSERT_TRUE(address);
  auto kept = std::move(*place).keep_as("tok", *address, files::TOKEN);
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(read_file(target), "tok\n!cabwright-token-v1\nhttps://y.example/base\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(temp_files(target.parent_path()).empty());

  auto back = files::TOKEN.read(target);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->marked);
  EXPECT_TRUE(back->address->is(*address));
}

TEST(TokenPlace, TemporaryNamesNeverRepeat) {
  Scratch dir;
  auto a = files::token_place(dir / "t");
  auto b = files::token_place(dir / "t");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->temp(), b->temp());
}

TEST(TokenPlace, WritersOnManyThreads) {
  Scratch dir;
  auto target = dir / "yard.token";
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 6; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        auto place = files::token_place(target);
        if (!place || !std::move(*place).keep_as(std::string(10 + t, 'a' + t), std::nullopt, files::TOKEN)) ++failures;
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures, 0);
  auto kept = files::TOKEN.read(target);
  ASSERT_TRUE(kept) << kept.error();
  ASSERT_GE(kept->credential.size(), 10u);
  EXPECT_EQ(kept->credential, std::string(kept->credential.size(), kept->credential[0]));
  EXPECT_TRUE(temp_files(dir.path()).empty());
}

TEST(TokenPlace, DroppedPlaceLeavesNothing) {
  Scratch dir;
  {
    auto place = files::token_place(dir / "yard.token");
    ASSERT_TRUE(place);
    EXPECT_EQ(temp_files(dir.path()).size(), 1u);
  }
  EXPECT_TRUE(temp_files(dir.path()).empty());
  EXPECT_FALSE(fs::exists(dir / "yard.token"));
}

TEST(TokenPlace, FailedRenameLeavesTargetAndNoTemporaryFile) {
  Scratch dir;
  auto target = dir / "yard.token";
  auto place = files::token_place(target);
  ASSERT_TRUE(place);
  // Something that a file cannot replace appears meanwhile.
  fs::create_directory(target);
  fs::create_directory(target / "inside");
  auto kept = std::move(*place).keep_as("tok", std::nullopt, files::TOKEN);
  ASSERT_FALSE(kept);
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_TRUE(temp_files(dir.path()).empty());
}

TEST(TokenPlace, ReplacesALinkNotItsTarget) {
  Scratch dir;
  put(dir / "elsewhere", "old\n");
  fs::create_symlink(dir / "elsewhere", dir / "yard.token");
  auto place = files::token_place(dir / "yard.token");
  ASSERT_TRUE(place) << place.error();
  ASSERT_TRUE(std::move(*place).keep_as("tok", std::nullopt, files::TOKEN));
  EXPECT_FALSE(fs::is_symlink(dir / "yard.token"));
  EXPECT_EQ(read_file(dir / "yard.token"), "tok\n!cabwright-token-v1\n");
  EXPECT_EQ(read_file(dir / "elsewhere"), "old\n");
}

TEST(TokenPlace, RefusesWhatCannotTakeAFile) {
  Scratch dir;
  fs::create_directory(dir / "folder");
  auto place = files::token_place(dir / "folder");
  ASSERT_FALSE(place);
  EXPECT_EQ(place.error(), "token path is not a regular file");

  support::write_file(dir / "plain", "x");
  auto under = files::token_place(dir / "plain" / "yard.token");
  ASSERT_FALSE(under);
  EXPECT_EQ(under.error(), "Not a directory");
}

TEST(VoiceKey, KeepsTheTrimmedKey) {
  Scratch dir;
  auto p = dir / "voice.key";
  ASSERT_TRUE(files::keep_voice_key(p, "  sk-live-1 \n"));
  EXPECT_EQ(read_file(p), "sk-live-1\n!cabwright-voice-v1\n");
  auto back = files::VOICE_KEY.read(p);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->credential, "sk-live-1");

  for (const char* typed : {"", "   ", "sk live", "sk-\xc3\xa9"}) {
    auto kept = files::keep_voice_key(p, typed);
    ASSERT_FALSE(kept) << typed;
    EXPECT_EQ(kept.error(), "That is no voice key: one is a line, as OpenAI gave it.");
  }
  EXPECT_EQ(read_file(p), "sk-live-1\n!cabwright-voice-v1\n");

  support::write_file(dir / "plain", "x");
  auto bad = dir / "plain" / "voice.key";
  EXPECT_EQ(files::keep_voice_key(bad, "sk").error(),
            "The voice key file " + bad.native() + " cannot be written: Not a directory");
}

}  // namespace
