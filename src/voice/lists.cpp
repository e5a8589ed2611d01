#include "voice/lists.h"

#include <algorithm>

namespace voice::lists {

namespace {

constexpr std::string_view FILLERS[] = {"um",  "uh",  "er",  "hm",  "mm",  "ah",   "oh",   "so",  "erm",
                                        "hmm", "mhm", "huh", "and", "but", "well", "then", "like"};

constexpr std::string_view SOCIAL[] = {
    "hello", "hi", "hey", "hello there", "hi there", "hey there", "howdy", "hiya", "yo", "good morning",
    "good afternoon", "good evening", "good day", "how are you", "how are you doing", "how are you today",
    "how's it going", "how is it going", "how's everything", "how is everything", "how are things",
    "how's your day", "nice to meet you", "nice to talk to you", "good to see you", "thanks", "thank you",
    "thanks a lot", "thanks very much", "thank you very much", "thanks so much", "thank you so much",
    "many thanks", "thanks again", "thank you again", "cheers", "much appreciated", "appreciate it",
    "i appreciate it", "bye", "goodbye", "good bye", "bye bye", "good night", "see you", "see you later",
    "talk to you later", "have a good one", "have a nice day", "take care", "okay", "ok", "okay then",
    "okey doke", "okey dokey", "okie dokie", "alright", "all right", "alright then", "alrighty", "got it",
    "gotcha", "got you", "i see", "makes sense", "that makes sense", "sounds good", "that sounds good",
    "sounds great", "that sounds great", "good to know", "great", "nice", "cool", "awesome", "perfect",
    "wonderful", "excellent", "interesting", "that's nice", "that's great", "that's good", "that's fine",
    "that's cool", "that's interesting", "no worries", "you're welcome", "welcome", "that's it", "that's all",
    "that's all for now", "that's everything", "that is all", "that will be all", "that'll be all",
    "i guess that's it", "i think that's it", "i guess that's all", "i think that's all", "nothing else",
    "nothing more"};
static_assert(std::size(SOCIAL) == 101);

constexpr std::string_view LEADING[] = {"can",  "could", "would", "will", "you",  "please", "just",
                                        "sorry", "um",   "uh",    "er",   "oh",   "so",     "and",
                                        "okay", "ok",    "well",  "hey",  "i",    "want",   "need",
                                        "wanna", "to",   "let",   "me"};
static_assert(std::size(LEADING) == 25);

constexpr std::string_view TRAILING[] = {"please", "thanks"};

constexpr std::string_view AGAIN[] = {
    "say that again", "say it again", "say again", "say that one more time", "say it one more time", "repeat",
    "repeat that", "repeat it", "repeat the answer", "repeat the last answer", "repeat that answer",
    "read that again", "read it again", "read that back", "tell me that again", "tell me again",
    "hear that again", "hear it again", "hear the answer again", "hear the last answer again", "what was that",
    "what did you say", "what did they say", "come again", "pardon", "one more time", "once more", "again"};
static_assert(std::size(AGAIN) == 28);

}  // namespace

std::span<const std::string_view> fillers() { return FILLERS; }
std::span<const std::string_view> social() { return SOCIAL; }
std::span<const std::string_view> leading() { return LEADING; }
std::span<const std::string_view> trailing() { return TRAILING; }
std::span<const std::string_view> again() { return AGAIN; }

bool holds(std::span<const std::string_view> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace voice::lists
