#include "draft/drafts.h"

#include <algorithm>
#include <iterator>

#include "model/text.h"

namespace draft {

namespace {

const std::vector<Attachment> none;

// The text before the first line feed, less a carriage return just before it.
std::string_view first_line_of(std::string_view text) {
  const auto lf = text.find('\n');
  if (lf == std::string_view::npos) return text;
  std::string_view line = text.substr(0, lf);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

Attachment Attachment::of(std::uint64_t id, Found f) {
  return Attachment{id, std::move(f.name), std::move(f.refused), std::move(f.bytes), f.size};
}

Draft& Drafts::entry(const std::string& in_yard, const std::string& place) { return by_yard[in_yard][place]; }

Draft* Drafts::find(const std::string& place) {
  auto y = by_yard.find(yard);
  if (y == by_yard.end()) return nullptr;
  auto d = y->second.find(place);
  return d == y->second.end() ? nullptr : &d->second;
}

const std::vector<Attachment>& Drafts::attachments(const std::string& place) const {
  auto y = by_yard.find(yard);
  if (y == by_yard.end()) return none;
  auto d = y->second.find(place);
  return d == y->second.end() ? none : d->second.attachments;
}

std::uint64_t Drafts::attach(const std::string& in_yard, const std::string& place, Found f) {
  const std::uint64_t id = next_id();
  entry(in_yard, place).attachments.push_back(Attachment::of(id, std::move(f)));
  return id;
}

std::optional<std::uint64_t> Drafts::remove_last(const std::string& place) {
  Draft* d = find(place);
  if (d == nullptr || d->attachments.empty()) return std::nullopt;
  const std::uint64_t id = d->attachments.back().id;
  d->attachments.pop_back();
  return id;
}

void Drafts::remove(std::uint64_t id) {
  for (auto& [name, places] : by_yard) {
    for (auto& [place, d] : places) {
      if (std::erase_if(d.attachments, [id](const Attachment& a) { return a.id == id; }) > 0) return;
    }
  }
}

void Drafts::refuse(std::uint64_t id, const std::string& reason) {
  for (auto& [name, places] : by_yard) {
    for (auto& [place, d] : places) {
      for (auto& a : d.attachments) {
        if (a.id == id) a.refused = reason;
      }
    }
  }
}

std::vector<Attachment> Drafts::take(const std::string& place) {
  Draft* d = find(place);
  return d == nullptr ? std::vector<Attachment>{} : std::exchange(d->attachments, {});
}

std::string Drafts::take_text(const std::string& place) {
  Draft* d = find(place);
  return d == nullptr ? std::string() : std::exchange(d->text, {});
}

void Drafts::put_text(const std::string& place, std::string text) { entry(place).text = std::move(text); }

void Drafts::restore(const std::string& in_yard, const std::string& place, std::vector<Attachment> attachments) {
  auto& kept = entry(in_yard, place).attachments;
  kept.insert(kept.begin(), std::make_move_iterator(attachments.begin()), std::make_move_iterator(attachments.end()));
}

void Drafts::rename(const std::string& from, const std::string& to) {
  auto it = by_yard.find(from);
  if (it != by_yard.end() && from != to) {
    auto moved = std::move(it->second);
    by_yard.erase(it);
    by_yard[to] = std::move(moved);
  }
  if (yard == from) yard = to;
}

std::vector<std::uint64_t> Drafts::forget(const std::string& of_yard) {
  std::vector<std::uint64_t> ids;
  auto it = by_yard.find(of_yard);
  if (it == by_yard.end()) return ids;
  for (const auto& [place, d] : it->second) {
    for (const auto& a : d.attachments) ids.push_back(a.id);
  }
  by_yard.erase(it);
  return ids;
}

bool empty(std::string_view text, const std::vector<Attachment>& attachments) {
  return attachments.empty() && model::trim(text).empty();
}

std::vector<std::string> reasons(const std::vector<Attachment>& attachments) {
  std::vector<std::string> out;
  for (const auto& a : attachments) {
    if (a.refused && std::find(out.begin(), out.end(), *a.refused) == out.end()) out.push_back(*a.refused);
  }
  return out;
}

std::optional<std::string> note_unsendable(std::string_view text, const std::vector<Attachment>& attachments) {
  if (attachments.empty()) return std::nullopt;
  std::vector<const Attachment*> marked;
  for (const auto& a : attachments) {
    if (a.refused) marked.push_back(&a);
  }
  if (marked.size() == 1) return marked[0]->name + " is marked and cannot go: remove it, then send";
  if (marked.size() > 1) {
    return std::to_string(marked.size()) + " attachments are marked and cannot go: remove them, then send";
  }
  if (model::trim(text).empty()) return "a note with a file needs words: say what it shows";
  return std::nullopt;
}

std::string rejoin(std::string first, std::string second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

std::string ask_reference(std::string_view bead, std::string_view question) {
  // Yard words go into what the operator sends: no control or direction marks with them.
  const std::string clean = model::plain(first_line_of(question));
  const std::string_view line = clean;
  std::size_t i = 0;
  for (int n = 0; n < 63 && i < line.size(); ++n) model::next_char(line, i);
  std::string kept(line.substr(0, i));
  if (i < line.size()) kept += "...";
  return "re " + model::plain(bead) + " \"" + kept + "\"";
}

std::pair<std::string, std::size_t> prepend_reference(std::string_view text, std::string_view reference) {
  if (!text.empty() && first_line_of(text) == reference) {
    return {std::string(text), std::min(text.size(), reference.size() + 1)};
  }
  std::string out = std::string(reference) + "\n\n" + std::string(text);
  return {std::move(out), reference.size() + 1};
}

}  // namespace draft
