// The composer: sending a letter with its files, the way back of a letter that did not go,
// and the attachments (pasted images, the chips, removal).
#include <algorithm>

#include "kit/window.h"
#include "model/text.h"
#include "util/utf8.h"
#include "window/cabwright.h"
#include "window/rail/post.h"
#include "window/rail/tip.h"
#include "window/talk/attached.h"
#include "window/talk/look.h"
#include "window/ui/cut.h"

namespace window {

namespace {

using S = model::Selected;

constexpr const char* PASTED = "what was pasted";
// The side of an attachment's chip, in rems.
constexpr float CHIP = 3.5f;
constexpr float LABEL_PAD = 0.25f;

// Still attached somewhere: to a draft of any yard, or to a card of an open yard.
bool still_attached(const Cabwright& w, std::uint64_t id) {
  auto in = [id](const std::vector<draft::Attachment>& files) {
    return std::any_of(files.begin(), files.end(), [id](const draft::Attachment& a) { return a.id == id; });
  };
  for (const auto& [yard, places] : w.drafts.by_yard)
    for (const auto& [place, d] : places)
      if (in(d.attachments)) return true;
  for (const auto& [name, y] : w.open_yards)
    for (const auto& [ask, files] : y.attached)
      if (in(files)) return true;
  return false;
}

// Why enter does not send yet: the conversation is being read, or its read failed and is
// tried again.
std::string still_reading(const model::Model& m, const std::string& party) {
  for (const std::string& source : m.sources(m.selected)) {
    auto failed = m.failed_reads.find(source);
    if (failed == m.failed_reads.end() || m.read_in.contains(source)) continue;
    return "the conversation with " + model::plain(party) + " could not be read (" + failed->second.why +
           "); cabwright reads it again shortly, and enter sends once it shows";
  }
  return "the conversation with " + model::plain(party) +
         " is still being read, and with it where your answer goes: enter sends once it shows";
}

kit::Async<> decode_attached(kit::App& app, kit::Weak<Cabwright> weak, std::uint64_t id, std::string bytes) {
  // Off the UI thread and under the kit's limits: a hostile picture is refused, not allocated.
  // The job and its awaiter are named: GCC 12 destroys the temporaries of a co_await twice when
  // the frame goes while suspended there, or when the job is a lambda made in the expression.
  auto job = [bytes = std::move(bytes)] { return kit::Image::decode(bytes); };
  auto running = app.background().run(std::move(job));
  auto decoded = co_await running;
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    if (!decoded) return;
    // Removed or sent meanwhile: nothing to show it on.
    if (!still_attached(w, id)) return;
    w.chat.attachment_images[id] = std::move(decoded.value());
    cx.notify();
  });
}

}  // namespace

void talk::picture_of_attached(Cabwright& w, std::uint64_t id, const std::string& bytes, Cabwright::Cx& cx) {
  w.chat.attachment_images.erase(id);
  if (!rail::image_format(bytes)) return;
  cx.spawn(decode_attached(cx.app(), cx.weak(), id, bytes)).detach();
}

std::optional<model::AskKey> Cabwright::card_shown() const {
  if (settings_open || layers.feedback || !shown_yard().model || !shown_yard().model->selected) return std::nullopt;
  if (const auto* d = shown_yard().model->selected->as<S::Decision>()) {
    if (auto ask = shown_yard().model->current_for(d->bead)) return model::AskKey{d->bead, *ask};
    return std::nullopt;
  }
  if (const auto* d = shown_yard().model->selected->as<S::Decided>()) return model::AskKey{d->bead, d->ask};
  return std::nullopt;
}

const std::vector<draft::Attachment>& Cabwright::card_files(const model::AskKey& ask) const {
  static const std::vector<draft::Attachment> none;
  auto it = shown_yard().attached.find(ask);
  return it == shown_yard().attached.end() ? none : it->second;
}

void Cabwright::send(Cx& cx) {
  if (reconnecting()) return;
  auto conversation = open();
  if (!conversation) {
    decide(cx);
    return;
  }
  const std::string party = conversation->first;
  const std::string words_now(util::utf8::trim(words.read().value()));
  drafts.yard = yard_name;
  const auto& attachments = drafts.attachments(party);
  std::vector<const draft::Attachment*> marked;
  for (const auto& a : attachments)
    if (a.refused) marked.push_back(&a);
  if (marked.size() == 1) {
    notice(model::plain(marked.front()->name) + " is marked and cannot go: remove it, then send", cx);
    return;
  }
  if (marked.size() > 1) {
    notice(std::to_string(marked.size()) + " attachments are marked and cannot go: remove them, then send", cx);
    return;
  }
  if (attachments.empty() && words_now.empty()) return;
  if (shown_yard().model->reading()) {
    notice(still_reading(*shown_yard().model, party), cx);
    return;
  }
  // Nothing is taken while it could not go anywhere: the words and files stay where they are.
  if (!shown_yard().client) {
    notice("not sent to " + rail::written(conversation->second) + ": this yard cannot be reached now", cx);
    return;
  }
  talk::Letter letter;
  letter.yard_key = shown_yard().key;
  letter.yard_name = yard_name;
  letter.entry = shown_yard().entry;
  letter.party = party;
  letter.target = conversation->second;
  letter.actor = shown_yard().model->who;
  letter.words = words_now;
  letter.attachments = drafts.take(party);
  if (voice_talk && voice_talk->party == party) letter.voice_serial = voice_talk->serial;
  letter.epoch = leave_count;
  words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
  notice("", cx);
  auto& line = chat.letters_out[{shown_yard().key, party}];
  line.push_back(std::move(letter));
  // Letters of one conversation go in the order written: the next waits for this one.
  if (line.size() == 1) post_next(shown_yard().key, party, cx);
}

void Cabwright::post_next(std::uint64_t yard_key, const std::string& party, Cx& cx) {
  auto it = chat.letters_out.find({yard_key, party});
  if (it == chat.letters_out.end() || it->second.empty()) return;
  const talk::Letter& letter = it->second.front();
  if (client_of(yard_key) == nullptr) {
    letter_back(letter, util::err(rail::Unsent{std::nullopt, {}, {}, "this yard cannot be reached now"}), cx);
    return;
  }
  ask_in(
      yard_key, cx,
      [target = letter.target, actor = letter.actor, words = letter.words, files = letter.attachments](
          const api::Client& c, const std::string&) { return rail::post(c, actor, target, words, files); },
      [party](Cabwright& w, std::uint64_t yard_key, util::Result<std::vector<api::BlobRef>, rail::Unsent> r, Cx& cx) {
        auto line = w.chat.letters_out.find({yard_key, party});
        if (line == w.chat.letters_out.end() || line->second.empty()) return;
        w.letter_back(line->second.front(), std::move(r), cx);
      });
}

void Cabwright::letter_back(talk::Letter letter, util::Result<std::vector<api::BlobRef>, rail::Unsent> result,
                            Cx& cx) {
  const std::pair<std::uint64_t, std::string> line_key{letter.yard_key, letter.party};
  if (auto line = chat.letters_out.find(line_key); line != chat.letters_out.end() && !line->second.empty()) {
    line->second.pop_front();
    if (line->second.empty()) chat.letters_out.erase(line);
  }
  const std::string recipient = rail::written(letter.target);
  if (result) {
    if (voice_talk && letter.voice_serial == voice_talk->serial && voice_talk->party == letter.party) {
      if (voice_talk->handle) voice_talk->handle->typed_sent();
      voice_talk->working = true;
      voice_talk->last_activity = now();
    }
    const auto& refs = result.value();
    for (std::size_t i = 0; i < refs.size() && i < letter.attachments.size(); ++i) {
      auto image = chat.attachment_images.find(letter.attachments[i].id);
      if (image == chat.attachment_images.end()) continue;
      // Shown at once from the image already held, unless the yard was left since.
      if (leave_count == letter.epoch)
        chat.picture_cache[refs[i].hash] = rail::Picture{rail::Picture::Shown{image->second, {}}};
      chat.attachment_images.erase(image);
    }
    const std::string party = letter.party;
    change_in(letter.yard_key, cx, [party](model::Model& m) { return m.sent(party); });
  } else {
    // The yard is looked up by the key it was sent from; renamed, it keeps its drafts.
    std::optional<std::string> name;
    std::optional<settings::Yard> entry;
    if (const auto* y = find_yard(letter.yard_key)) {
      name = y->first;
      entry = y->second.entry;
    }
    if (name && talk::same_but_name(letter.entry, entry)) {
      rail::Unsent u = std::move(result.error());
      u.words = std::move(letter.words);
      u.attachments = std::move(letter.attachments);
      unsent(*name, letter.party, recipient, std::move(u), cx);
    } else {
      notice("not sent to " + recipient + " in " + letter.yard_name +
                 ": that yard entry was removed or changed, so its draft was not restored",
             cx);
    }
  }
  post_next(line_key.first, line_key.second, cx);
}

std::uint64_t Cabwright::attach(const std::string& place, draft::Found found, Cx& cx) {
  std::string bytes = found.bytes;
  drafts.yard = yard_name;
  const std::uint64_t id = drafts.attach(place, std::move(found));
  talk::picture_of_attached(*this, id, bytes, cx);
  cx.notify();
  return id;
}

void Cabwright::paste(kit::ClipboardImage image, Cx& cx) {
  auto conversation = open();
  if (!conversation) return;
  const std::string place = conversation->first;
  const std::uint64_t size = image.bytes.size();
  std::string bytes = image.bytes;
  const std::uint64_t id = attach(place, draft::Found{PASTED, std::move(image.bytes), std::nullopt, size}, cx);
  const std::uint64_t epoch = leave_count;
  ask_in(
      shown_yard().key, cx, [](const api::Client& c, const std::string&) { return c.settings(); },
      [id, place, epoch, bytes = std::move(bytes)](Cabwright& w, std::uint64_t,
                                                   util::Result<api::Settings, api::Error> s, Cx& cx) {
        // The check belongs to the draft it was pasted into, not to what is open now.
        if (w.leave_count != epoch || !s) return;
        if (auto over = model::over_cap_for(bytes, bytes.size(), s.value().blob_cap())) {
          w.drafts.refuse(id, *over);
          cx.notify();
          return;
        }
        const std::uint64_t most = s.value().file_limit();
        const std::uint64_t count = w.drafts.attachments(place).size();
        if (count > most) {
          w.drafts.refuse(id, std::string(PASTED) + " is one too many: with " + std::to_string(count - 1) +
                                  " attached mail carries " + std::to_string(most) +
                                  " at most (shuntr settings: files_max)");
          cx.notify();
        }
      });
}

void Cabwright::remove(std::uint64_t id, Cx& cx) {
  drafts.remove(id);
  for (auto& [ask, files] : shown_yard().attached)
    std::erase_if(files, [&](const draft::Attachment& a) { return a.id == id; });
  chat.attachment_images.erase(id);
  cx.notify();
}

void Cabwright::remove_last(Cx& cx) {
  if (auto card = card_shown()) {
    auto it = shown_yard().attached.find(*card);
    if (it != shown_yard().attached.end() && !it->second.empty()) {
      chat.attachment_images.erase(it->second.back().id);
      it->second.pop_back();
      cx.notify();
      return;
    }
  }
  auto conversation = open();
  if (!conversation) return;
  drafts.yard = yard_name;
  if (auto id = drafts.remove_last(conversation->first)) {
    chat.attachment_images.erase(*id);
    cx.notify();
  }
}

kit::Node Cabwright::attachment(const draft::Attachment& a, const theme::Palette& p, Cx& cx) {
  const bool marked = a.refused.has_value();
  // A name too long for the chip loses its middle, so that its extension shows.
  std::string name = model::plain(a.name);
  if (kit::Window* win = cx.app().window(window_handle)) {
    name = ui::cut_middle(*win, name, talk::XSMALL, (CHIP - 2 * LABEL_PAD) * win->rem_size() - 2);
  }
  auto label = [&] {
    return kit::div().size_full().p(kit::rems(LABEL_PAD))
        .child(kit::text(name).truncate().text_size(kit::rems(talk::XSMALL)).text_color(p.muted));
  };
  kit::Node frame = kit::div().size_full().rounded(6).overflow_hidden().border(1)
                        .border_color(marked ? p.alarm : p.rule);
  if (marked) frame.opacity(0.5f);
  auto image = chat.attachment_images.find(a.id);
  if (image != chat.attachment_images.end()) {
    // The thumbnail keeps the picture's proportions, its longer side across the chip.
    const kit::Size size = image->second->size();
    kit::Node thumb = kit::img(image->second, label());
    if (size.w > 0 && size.h > 0) {
      const float wide = std::min(1.0f, size.w / size.h), tall = std::min(1.0f, size.h / size.w);
      thumb.w(kit::rems(CHIP * wide)).h(kit::rems(CHIP * tall)).flex_none();
    } else {
      thumb.size_full();
    }
    frame.flex_col().items_center().justify_center().child(std::move(thumb));
  } else {
    frame.child(label());
  }
  auto weak = cx.weak();
  const std::uint64_t id = a.id;
  kit::Node close = kit::div().with_id("remove " + std::to_string(id)).absolute().top(kit::rems(-0.375))
                        .right(kit::rems(-0.375)).w(kit::rems(1)).h(kit::rems(1)).rounded_full().border(1)
                        .border_color(p.rule).bg(p.background).flex_row().items_center().justify_center()
                        .cursor(kit::Cursor::Pointer)
                        .child(kit::text("×").text_size(kit::rems(talk::XSMALL)))
                        .on_click([weak, id](const kit::ClickEvent&, kit::Window&, kit::App&) {
                          weak.update([&](Cabwright& w, Cx& cx) { w.remove(id, cx); });
                        });
  kit::Node chip = kit::div().with_id("chip " + std::to_string(id)).w(kit::rems(CHIP)).h(kit::rems(CHIP)).flex_none()
                       .child(std::move(frame))
                       .child(std::move(close));
  // The whole name of one cut to fit.
  if (name != model::plain(a.name)) chip.tooltip(rail::tip(model::plain(a.name)));
  return chip;
}

}  // namespace window
