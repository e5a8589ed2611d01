// Words alone on an ask, with the files dropped on its card, as a note on the ask's bead;
// what does not go comes back to the card and the line it came from.
#include <iterator>

#include "model/text.h"
#include "model/words.h"
#include "window/cabwright.h"

namespace window {

namespace {

// The whole note, off the UI thread: the settings, each file's upload, then the note. None
// when it went.
std::optional<rail::Unsent> note_job(const api::Client& c, const std::string& actor, const std::string& bead,
                                     std::string text, std::vector<draft::Attachment> files) {
  auto unsent = [&](std::optional<std::uint64_t> marked, std::string why) {
    return rail::Unsent{marked, std::move(text), std::move(files), std::move(why)};
  };
  std::vector<api::BlobFile> sent;
  if (!files.empty()) {
    auto settings = c.settings();
    if (!settings) return unsent(std::nullopt, settings.error().to_string());
    const std::uint64_t limit = settings->file_limit();
    if (files.size() > limit) {
      return unsent(std::nullopt, "the note holds " + std::to_string(files.size()) + " files, and a note carries " +
                                      std::to_string(limit) + " at most (shuntr settings: files_max)");
    }
    const std::uint64_t cap = settings->blob_cap();
    for (const auto& f : files) {
      if (auto line = model::over_cap_for(f.bytes, f.bytes.size(), cap)) return unsent(f.id, *line);
    }
    for (const auto& f : files) {
      auto blob = c.put_blob(f.bytes);
      if (!blob) return unsent(f.id, blob.error().to_string());
      sent.push_back({blob->hash, f.name});
    }
  }
  auto added = c.add_note(bead, text, actor, sent);
  if (added) return std::nullopt;
  const auto* refused = std::get_if<api::Error::Refused>(&added.error().value);
  if (refused != nullptr && model::begins(refused->message, "argument \"files\"")) {
    return unsent(std::nullopt, "this yard's shuntr is too old for a note with a file");
  }
  return unsent(std::nullopt, added.error().to_string());
}

}  // namespace

void Cabwright::send_note(const std::string& bead, std::uint64_t ask, std::string text, Cx& cx) {
  // Without a client nothing goes, so the words and files stay where they are.
  if (!shown_yard().client || deciding(bead, ask)) return;
  const model::AskKey which{bead, ask};
  std::vector<draft::Attachment> files;
  if (auto it = shown_yard().attached.find(which); it != shown_yard().attached.end()) {
    files = std::move(it->second);
    shown_yard().attached.erase(it);
  }
  words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
  shown_yard().typed.erase(which);
  notice("", cx);
  decisions.in_flight.insert({shown_yard().key, bead, ask});
  ask_in(
      shown_yard().key, cx,
      [bead, text, files = std::move(files)](const api::Client& c, const std::string& actor) mutable {
        return note_job(c, actor, bead, std::move(text), std::move(files));
      },
      [which, yard_of = yard_name, turn = leave_count, identity = yard_identity(yard_name)](
          Cabwright& w, std::uint64_t k, std::optional<rail::Unsent> back, Cx& cx) mutable {
        w.decisions.in_flight.erase({k, which.first, which.second});
        if (!back) return;
        if (!(w.yard_identity(yard_of) == identity)) {
          w.notice("not noted in " + yard_of + ": that yard entry was removed or changed, so its words were not restored",
                   cx);
          return;
        }
        w.note_back(yard_of, turn, which, std::move(*back), cx);
      });
}

void Cabwright::note_back(const std::string& yard_of, std::uint64_t turn, const model::AskKey& ask,
                          rail::Unsent unsent, Cx& cx) {
  // The files go back to the card in the yard the note was sent from, while it is open.
  if (auto it = open_yards.find(yard_of); it != open_yards.end()) {
    auto& list = it->second.attached[ask];
    list.insert(list.begin(), std::make_move_iterator(unsent.attachments.begin()),
                std::make_move_iterator(unsent.attachments.end()));
    if (unsent.refused) {
      for (auto& f : list) {
        if (f.id == *unsent.refused) f.refused = unsent.why;
      }
    }
  }
  const bool in_line = words_back({yard_of, turn}, ask, std::move(unsent.words), cx);
  notice(in_line ? "not noted: " + unsent.why : "not noted in " + yard_of + ": " + unsent.why, cx);
}

}  // namespace window
