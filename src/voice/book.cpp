#include "voice/book.h"

#include "util/utf8.h"

namespace voice {

namespace {

// Pieces of a text that end after the white space following each word.
std::vector<std::string_view> spaced_words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  bool in_space = false;
  for (std::size_t i = 0; i < text.size();) {
    auto d = util::utf8::decode(text, i);
    bool space = d.valid && util::utf8::white_space(d.code);
    if (!space && in_space) {
      out.push_back(text.substr(begin, i - begin));
      begin = i;
    }
    in_space = space;
    i += d.length;
  }
  if (begin < text.size()) out.push_back(text.substr(begin));
  return out;
}

// Gathers pieces into chunks of at most CHUNK_BYTES, handing a full chunk on before a piece
// that would pass the limit.
class Chunker {
 public:
  void add(std::string_view piece) {
    if (chunk_.size() + piece.size() > CHUNK_BYTES) keep(chunks_, chunk_);
    chunk_ += piece;
  }
  bool fits(std::string_view piece) const { return piece.size() <= CHUNK_BYTES; }
  // A piece too long for any chunk begins a chunk of its own.
  void begin_long() { keep(chunks_, chunk_); }
  std::vector<std::string> done() && {
    keep(chunks_, chunk_);
    return std::move(chunks_);
  }

 private:
  std::vector<std::string> chunks_;
  std::string chunk_;
};

}  // namespace

voice::Append Book::append(bool thinking, std::optional<std::string> delegation_id, std::string content) {
  ++count;
  return voice::Append{"xq-" + std::to_string(count), std::move(content), std::move(delegation_id), thinking};
}

Steps Book::say_as(const std::optional<std::string>& delegation_id, std::string_view text) {
  Chunker chunker;
  for (std::string_view sentence : cut(util::utf8::trim(text), Enders::Sentences)) {
    if (chunker.fits(sentence)) {
      chunker.add(sentence);
      continue;
    }
    chunker.begin_long();
    for (std::string_view word : spaced_words(sentence)) {
      if (chunker.fits(word)) {
        chunker.add(word);
        continue;
      }
      // A word past the limit goes character by character, never splitting one.
      chunker.begin_long();
      for (std::size_t i = 0; i < word.size();) {
        std::size_t n = util::utf8::decode(word, i).length;
        chunker.add(word.substr(i, n));
        i += n;
      }
    }
  }
  Steps steps;
  for (std::string& chunk : std::move(chunker).done()) {
    steps.push_back(Step{Step::Append{append(false, delegation_id, std::move(chunk))}});
  }
  return steps;
}

std::optional<Steps> Book::close(std::string_view text, bool answer) {
  if (flights.empty()) return std::nullopt;
  Flight flight = std::move(flights.front());
  flights.pop_front();
  if (auto* d = std::get_if<Flight::Delegated>(&flight.value)) return say_as(d->id, text);
  if (std::holds_alternative<Flight::Undelegated>(flight.value)) return Steps{};
  if (hearing) {
    held.emplace_back(std::string(text), answer);
    return Steps{};
  }
  return say_as(std::nullopt, text);
}

Steps Book::settle(const std::optional<std::string>& delegation_id) {
  auto requests = requests_in(utterances(heard));
  bool again = !requests.empty() && wants_again(requests.back());
  std::string request;
  if (!requests.empty() && !again) request = std::string(bare(join(task_from(requests))));
  Steps steps;
  if (!heard.empty()) steps.push_back(Step{Step::Taken{}});
  heard.clear();
  if (again) {
    if (delegation_id && last_answer) {
      Steps said = say_as(delegation_id, *last_answer);
      steps.insert(steps.end(), said.begin(), said.end());
    }
  } else if (!request.empty()) {
    if (delegation_id) {
      flights.push_back(Flight{Flight::Delegated{*delegation_id}});
    } else {
      flights.push_back(Flight{Flight::Undelegated{}});
    }
    steps.push_back(Step{Step::Say{std::move(request)}});
  }
  return steps;
}

}  // namespace voice
