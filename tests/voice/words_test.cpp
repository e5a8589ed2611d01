// The text side of a voice session: utterances, requests, spoken chunks, captions and words.
#include <gtest/gtest.h>

#include "voice/book.h"
#include "voice/caption.h"
#include "voice/words.h"

namespace {

using voice::Book;
using voice::Piece;
using voice::Step;
using voice::Steps;

// Pieces of one request, each a quarter second after the last.
std::vector<Piece> spoken(std::initializer_list<std::string> texts) {
  std::vector<Piece> out;
  std::uint64_t t = 0;
  for (const auto& text : texts) {
    out.push_back(Piece{text, t, t + 200});
    t += 250;
  }
  return out;
}

std::vector<std::string> contents(const Steps& steps) {
  std::vector<std::string> out;
  for (const Step& s : steps) {
    if (auto* a = std::get_if<Step::Append>(&s.value)) out.push_back(a->append.content);
  }
  return out;
}

struct UtteranceCase {
  const char* name;
  std::vector<Piece> pieces;
  std::vector<std::string> utterances;
};

class Utterances : public testing::TestWithParam<UtteranceCase> {};

TEST_P(Utterances, JoinByTheGapBetweenPieces) {
  EXPECT_EQ(voice::utterances(GetParam().pieces), GetParam().utterances);
}

INSTANTIATE_TEST_SUITE_P(
    Words, Utterances,
    testing::Values(
        UtteranceCase{"close", {{"check the", 0, 500}, {" build", 800, 1000}}, {"check the build"}},
        UtteranceCase{"spaced", {{"check the", 0, 500}, {"build", 1500, 1800}}, {"check the build"}},
        UtteranceCase{"apart", {{"check the", 0, 500}, {"build", 3000, 3300}}, {"check the", "build"}},
        UtteranceCase{"comma", {{"check the build", 0, 500}, {", thanks", 1500, 1800}}, {"check the build, thanks"}},
        UtteranceCase{"empty skipped", {{"", 0, 0}, {"one", 100, 200}, {"", 9000, 9000}, {"two", 400, 500}},
                      {"onetwo"}},
        UtteranceCase{"latest end", {{"a", 0, 5000}, {"b", 100, 200}, {"c", 6000, 6100}}, {"ab c"}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& c : n) c = c == ' ' ? '_' : c;
      return n;
    });

struct RequestCase {
  std::string utterance;
  std::optional<std::string> request;
};

class Requests : public testing::TestWithParam<RequestCase> {};

TEST_P(Requests, KeepTheTaskWithoutGreetings) {
  EXPECT_EQ(voice::request_in(GetParam().utterance), GetParam().request) << GetParam().utterance;
}

INSTANTIATE_TEST_SUITE_P(
    Words, Requests,
    testing::Values(RequestCase{"Hello, could you check the build, thanks.", "could you check the build"},
                    RequestCase{"Thanks!", std::nullopt}, RequestCase{"um", std::nullopt},
                    RequestCase{"Okay, thank you so much. Bye!", std::nullopt},
                    RequestCase{"[laughs] check the build", "check the build"},
                    RequestCase{"laughs] check the build", "check the build"},
                    RequestCase{"check [the build", "check build"},
                    RequestCase{"check the build [" + std::string(41, 'x') + "]",
                                "check the build [" + std::string(41, 'x') + "]"},
                    RequestCase{"  check   the build ,  please  ", "check the build, please"},
                    RequestCase{"Hi there. Deploy it; now:", "Deploy it; now"}));

struct AgainCase {
  const char* text;
  bool again;
};

class Again : public testing::TestWithParam<AgainCase> {};

TEST_P(Again, IsAWishOnlyWhenTheRestIsAPhrase) { EXPECT_EQ(voice::wants_again(GetParam().text), GetParam().again); }

INSTANTIATE_TEST_SUITE_P(Words, Again,
                         testing::Values(AgainCase{"Can you say that again please", true},
                                         AgainCase{"say it again and then check the logs", false},
                                         AgainCase{"Sorry, what did you say?", true},
                                         AgainCase{"I want to hear it again, thanks", true},
                                         AgainCase{"please", false}, AgainCase{"Pardon?", true}));

TEST(Words, SplitAtAllButLettersDigitsAndApostrophes) {
  EXPECT_EQ(voice::words("That\u2019s ÉTÉ, 42x -- ' ok"),
            (std::vector<std::string>{"that's", "été", "42x", "ok"}));
}

TEST(Words, ClassesOfSpans) {
  EXPECT_EQ(voice::class_of("um, so"), voice::Class::Filler);
  EXPECT_EQ(voice::class_of(""), voice::Class::Filler);
  EXPECT_EQ(voice::class_of("well thank you very much"), voice::Class::Social);
  EXPECT_EQ(voice::class_of("thank you build"), voice::Class::Task);
  EXPECT_EQ(voice::is_social(voice::words("how are you doing today"), 0), 4u);
}

TEST(Words, CutKeepsTheSpaceAfterAnEnderWithTheNextSpan) {
  auto spans = voice::cut("One. Two!Three\nfour", voice::Enders::Sentences);
  EXPECT_EQ(spans, (std::vector<std::string_view>{"One.", " Two!Three\n", "four"}));
  EXPECT_EQ(voice::cut("a… b, c", voice::Enders::Clauses), (std::vector<std::string_view>{"a…", " b,", " c"}));
}

TEST(Words, TidyBareJoin) {
  EXPECT_EQ(voice::tidy(" a  b\t, c .d "), "a b, c .d");
  EXPECT_EQ(voice::bare(" ,.…; go"), "go");
  EXPECT_EQ(voice::join({"one", ", two", "three"}), "one, two three");
}

TEST(Words, SpokenChunksAreAtMost400BytesAndNeverSplitACharacter) {
  Book book;
  EXPECT_EQ(contents(book.say_as(std::nullopt, std::string(401, 'a'))),
            (std::vector<std::string>{std::string(400, 'a'), "a"}));
  std::string wide;
  for (int i = 0; i < 134; ++i) wide += "é";  // 268 bytes
  wide += "ééé";                                // 274 bytes
  auto chunks = contents(book.say_as(std::nullopt, wide + wide));
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].size(), 400u);
  EXPECT_EQ(chunks[1].size(), 148u);
  // Sentences gather into one chunk; a long sentence starts a chunk of its own and goes word
  // by word.
  std::string word(99, 'w');
  std::string long_sentence = word + " " + word + " " + word + " " + word + " " + word + ".";
  chunks = contents(book.say_as("d", "Short one. " + long_sentence + " End."));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0], "Short one.");
  EXPECT_TRUE(chunks[2].ends_with(word + ". End."));
  EXPECT_EQ(chunks[0] + " " + chunks[1] + " " + chunks[2], "Short one. " + long_sentence + " End.");
  for (const auto& c : chunks) EXPECT_LE(c.size(), 400u);
  EXPECT_TRUE(book.say_as(std::nullopt, " \n ").empty());
}

TEST(Words, EventIdsCountAcrossEveryAppend) {
  Book book;
  EXPECT_EQ(book.append(true, std::nullopt, "").event_id, "xq-1");
  auto steps = book.say_as("d-1", "One. Two.");
  ASSERT_EQ(steps.size(), 1u);
  auto& a = std::get<Step::Append>(steps[0].value).append;
  EXPECT_EQ(a, (voice::Append{"xq-2", "One. Two.", "d-1", false}));
  EXPECT_EQ(book.append(false, std::nullopt, "x").event_id, "xq-3");
}

TEST(Book, SettlingGreetingsOnlyTakesThePieces) {
  Book book;
  book.heard = spoken({"Hello", " there!", " Thanks."});
  EXPECT_EQ(book.settle("d-1"), (Steps{Step{Step::Taken{}}}));
  EXPECT_TRUE(book.heard.empty());
  EXPECT_TRUE(book.flights.empty());
  EXPECT_EQ(book.settle("d-2"), Steps{});
}

TEST(Book, AnAgainRequestSaysTheLastAnswerOnlyWithADelegationAndAnAnswer) {
  Book book;
  book.heard = spoken({"say that again"});
  EXPECT_EQ(book.settle("d-1"), (Steps{Step{Step::Taken{}}}));  // nothing spoken yet
  book.last_answer = "The build is green.";
  book.heard = spoken({"say that again"});
  EXPECT_EQ(book.settle(std::nullopt), (Steps{Step{Step::Taken{}}}));
  book.heard = spoken({"say that again"});
  auto steps = book.settle("d-2");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(contents(steps), (std::vector<std::string>{"The build is green."}));
  EXPECT_TRUE(book.flights.empty());
}

TEST(Book, ARequestFliesAndItsAnswerIsSpokenUnderItsDelegation) {
  Book book;
  book.heard = {Piece{"Repeat that.", 0, 100}, Piece{"Hi, check the build.", 5000, 5200}};
  auto steps = book.settle("d-1");
  EXPECT_EQ(steps, (Steps{Step{Step::Taken{}}, Step{Step::Say{"check the build."}}}));
  EXPECT_EQ(book.flights, (std::deque<voice::Flight>{voice::Flight{voice::Flight::Delegated{"d-1"}}}));
  auto spoken_back = book.close("  Green.  ", true);
  ASSERT_TRUE(spoken_back);
  ASSERT_EQ(spoken_back->size(), 1u);
  EXPECT_EQ(std::get<Step::Append>((*spoken_back)[0].value).append.delegation_id, "d-1");
  EXPECT_EQ(contents(*spoken_back), (std::vector<std::string>{"Green."}));
  EXPECT_FALSE(book.close("late", true));
}

TEST(Book, TypedAnswersAreHeldWhileThePersonSpeaks) {
  Book book;
  book.flights.push_back(voice::Flight{voice::Flight::Typed{}});
  book.flights.push_back(voice::Flight{voice::Flight::Undelegated{}});
  book.flights.push_back(voice::Flight{voice::Flight::Typed{}});
  book.hearing = true;
  EXPECT_EQ(book.close("first", true), Steps{});
  EXPECT_EQ(book.held.size(), 1u);
  EXPECT_EQ(book.close("second", false), Steps{});  // undelegated: nothing said
  book.hearing = false;
  auto steps = book.close("third", false);
  ASSERT_TRUE(steps);
  EXPECT_EQ(contents(*steps), (std::vector<std::string>{"third"}));
}

TEST(Caption, ALongLineKeepsItsEndFromAWord) {
  voice::Caption caption;
  caption.heard(Piece{"", 0, 0});
  EXPECT_TRUE(caption.pieces().empty());
  std::string text;
  while (text.size() < 200) text += "word" + std::to_string(text.size() % 10) + " ";
  text.resize(200);
  caption.heard(Piece{text, 0, 100});
  std::string line = caption.line();
  ASSERT_TRUE(line.starts_with("…"));
  std::string rest = line.substr(std::string("…").size());
  EXPECT_LE(rest.size(), 119u);
  EXPECT_TRUE(text.ends_with(rest));
  EXPECT_EQ(text[text.size() - rest.size() - 1], ' ') << "starts at a word";
  caption.taken();
  caption.heard(Piece{"[noise] hello ,", 0, 1});
  caption.heard(Piece{"  there", 5000, 5100});
  EXPECT_EQ(caption.text(), (std::vector<std::string>{"hello,", "there"}));
  EXPECT_EQ(caption.line(), "hello, there");
}

TEST(Words, RedactMasksKeyShapedTokens) {
  EXPECT_EQ(voice::redact("Incorrect key sk-proj_AbC-12*z9 given; sk- and sk-x."),
            "Incorrect key sk-… given; sk-… and sk-….");
  EXPECT_EQ(voice::redact("no key here"), "no key here");
}

TEST(Words, MeterCountsFiveCentsAMinuteBySecond) {
  EXPECT_EQ(voice::meter(0), "0 min · $0.00");
  EXPECT_EQ(voice::meter(59), "0 min · $0.04");
  EXPECT_EQ(voice::meter(3600), "60 min · $3.00");
  EXPECT_EQ(voice::meter(1199), "19 min · $0.99");
}

TEST(Words, StateWords) {
  EXPECT_EQ(voice::State{voice::State::Listening}.words("ana"), "listening");
  EXPECT_EQ(voice::State{voice::State::Working}.words("ana"), "ana is working");
  EXPECT_EQ(voice::State{voice::State::Speaking}.words("ana"), "speaking");
}

}  // namespace
