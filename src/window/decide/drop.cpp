// Files, folders and zips dropped on the window: read off the UI thread within the yard's
// limits, then attached to the shown card, or to the open conversation's draft, of the yard
// the drop began in.
#include "draft/dropped.h"
#include "window/cabwright.h"
#include "window/talk/attached.h"

namespace window {

namespace {

std::vector<draft::Found> read_drop(const api::Client& c, const std::vector<std::string>& paths, std::uint64_t held,
                                    bool note) {
  auto settings = c.settings();
  const bool known = settings.ok();
  const std::uint64_t cap = known ? settings->blob_cap() : api::DEFAULT_BLOB_MAX_BYTES;
  const std::uint64_t limit = known ? settings->file_limit() : api::DEFAULT_FILES_MAX;
  std::vector<draft::Found> found;
  for (const auto& p : paths) {
    auto more = draft::dropped_as(p, known, cap, limit, held + found.size(), note);
    found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return found;
}

}  // namespace

void Cabwright::dropped(std::vector<std::string> paths, Cx& cx) {
  if (!shown_yard().model || paths.empty()) return;
  if (auto ask = shown_ask()) {
    dropped_on_card(*ask, std::move(paths), cx);
    return;
  }
  const auto* c =
      shown_yard().model->selected ? shown_yard().model->selected->as<model::Selected::Conversation>() : nullptr;
  if (c == nullptr) return;
  const std::string place = c->name;
  const std::uint64_t held_now = drafts.attachments(place).size();
  ask_in(
      shown_yard().key, cx,
      [paths = std::move(paths), held_now](const api::Client& client, const std::string&) {
        return read_drop(client, paths, held_now, false);
      },
      [yard_of = yard_name, place](Cabwright& w, std::uint64_t, std::vector<draft::Found> found, Cx& cx) {
        for (auto& f : found) {
          std::string bytes = f.bytes;
          talk::picture_of_attached(w, w.drafts.attach(yard_of, place, std::move(f)), bytes, cx);
        }
        cx.notify();
      });
}

void Cabwright::dropped_on_card(const model::AskKey& ask, std::vector<std::string> paths, Cx& cx) {
  const auto& [bead, number] = ask;
  if (shown_yard().model->secret(bead, number)) {
    notice("a secret ask takes no note: the file was not attached", cx);
    return;
  }
  if (shown_yard().model->run(bead, number)) {
    notice("a run ask takes no note: the file was not attached", cx);
    return;
  }
  if (shown_yard().model->taken_back(bead, number)) {
    notice("an ask taken back takes no note: the file was not attached", cx);
    return;
  }
  const std::uint64_t held_now = card_files(bead, number).size();
  ask_in(
      shown_yard().key, cx,
      [paths = std::move(paths), held_now](const api::Client& client, const std::string&) {
        return read_drop(client, paths, held_now, true);
      },
      [yard_of = yard_name, ask](Cabwright& w, std::uint64_t, std::vector<draft::Found> found, Cx& cx) {
        // The files go to the card of the yard the drop began in, shown or not.
        auto open = w.open_yards.find(yard_of);
        if (open == w.open_yards.end()) return;
        auto& list = open->second.attached[ask];
        for (auto& f : found) {
          list.push_back(draft::Attachment::of(w.drafts.next_id(), std::move(f)));
          talk::picture_of_attached(w, list.back().id, list.back().bytes, cx);
        }
        cx.notify();
      });
}

}  // namespace window
