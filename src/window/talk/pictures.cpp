// The files of letters, notes and deliveries: image previews read once per shown yard, a
// few at a time; rows of files and pages with their links; and the full-size overlay.
#include <algorithm>

#include "api/address.h"
#include "kit/opener.h"
#include "kit/window.h"
#include "model/lines.h"
#include "model/text.h"
#include "model/words.h"
#include "window/cabwright.h"
#include "window/rail/tip.h"
#include "window/talk/look.h"

namespace window {

namespace {

using P = rail::Picture;

// Blob reads on their way at once, and the bytes kept for the overlay's full frames.
constexpr std::size_t PICTURE_READS = 4;
constexpr std::uint64_t KEPT_BYTES = 64ull << 20;

std::uint64_t decoded_bytes(const kit::Image& image) {
  return static_cast<std::uint64_t>(image.size().w) * static_cast<std::uint64_t>(image.size().h) * 4;
}

const char* const CANNOT_DRAW = "an image cabwright cannot draw";

kit::Async<> decode_full(kit::App& app, kit::Weak<Cabwright> weak, std::string id,
                         std::shared_ptr<const std::string> bytes) {
  // The job and its awaiter are named: GCC 12 destroys the temporaries of a co_await twice when
  // the frame goes while suspended there, or when the job is a lambda made in the expression.
  auto job = [bytes = std::move(bytes)] { return kit::Image::decode(*bytes); };
  auto running = app.background().run(std::move(job));
  auto decoded = co_await running;
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    if (!w.layers.image_open || w.layers.image_open->blob != id || !decoded) return;
    w.chat.image_full = std::pair{id, std::move(decoded.value())};
    cx.notify();
  });
}

kit::Async<> decode_preview(kit::App& app, kit::Weak<Cabwright> weak, std::string id,
                            std::shared_ptr<const std::string> png) {
  auto job = [png] { return kit::Image::decode(*png); };
  auto running = app.background().run(std::move(job));
  auto decoded = co_await running;
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    w.chat.preview_decoding.erase(id);
    auto it = w.chat.picture_cache.find(id);
    auto* shown = it == w.chat.picture_cache.end() ? nullptr : std::get_if<P::Shown>(&it->second.value);
    // Read again since, or decoded already.
    if (!shown || shown->preview != png || shown->image) return;
    if (decoded) {
      shown->image = std::move(decoded.value());
      shown->used = ++w.chat.preview_tick;
    } else {
      shown->preview.reset();
    }
    w.let_go_previews();
    cx.notify();
  });
}

// The images of the drawer's bead, which the selection does not list.
void drawer_images(const model::Model& m, const std::optional<std::string>& bead, std::vector<std::string>& ids) {
  if (!bead) return;
  auto it = m.beads.find(*bead);
  if (it == m.beads.end()) return;
  for (const auto& n : it->second.notes)
    for (const auto& f : n.files) model::push_image(ids, f);
}

}  // namespace

void Cabwright::pictures(Cx& cx) {
  // The thread's rows follow every change.
  thread_changed = true;
  if (!shown_yard().model) return;
  if (chat.picture_epoch != leave_count) {
    // The map was emptied when the yard was left: what was queued or read for it is gone.
    chat.picture_epoch = leave_count;
    chat.picture_queue.clear();
    chat.picture_reading.clear();
    chat.picture_bytes_kept = 0;
  }
  std::vector<std::string> ids = shown_yard().model->images();
  drawer_images(*shown_yard().model, drawer_bead, ids);
  for (const auto& id : ids) {
    if (chat.picture_cache.count(id)) continue;
    chat.picture_cache.emplace(id, P{P::Reading{}});
    if (shown_yard().client) chat.picture_queue.push_back(id);
  }
  read_pictures(cx);
  view_probe(cx);
  run_probe(cx);
}

void Cabwright::read_pictures(Cx& cx) {
  const int preview_px = [&] {
    kit::Window* win = cx.app().window(window_handle);
    return static_cast<int>(rail::PREVIEW_HEIGHT * (win ? win->scale() : 1.0f));
  }();
  while (chat.picture_reading.size() < PICTURE_READS && !chat.picture_queue.empty()) {
    std::string id = std::move(chat.picture_queue.front());
    chat.picture_queue.pop_front();
    auto entry = chat.picture_cache.find(id);
    if (entry == chat.picture_cache.end() || !std::holds_alternative<P::Reading>(entry->second.value)) continue;
    if (!chat.picture_reading.insert(id).second) continue;
    const std::uint64_t epoch = leave_count;
    ask_in(
        shown_yard().key, cx,
        [id, preview_px](const api::Client& c, const std::string&) { return P::of(id, c.blob(id), preview_px); },
        [id, epoch](Cabwright& w, std::uint64_t, P picture, Cx& cx) {
          if (w.leave_count != epoch) return;
          w.chat.picture_reading.erase(id);
          w.keep_picture(id, std::move(picture));
          w.read_pictures(cx);
          cx.notify();
        });
  }
}

void Cabwright::keep_picture(const std::string& id, rail::Picture picture) {
  if (auto* shown = std::get_if<P::Shown>(&picture.value)) {
    if (shown->bytes) {
      // Past the budget the overlay draws the preview.
      if (chat.picture_bytes_kept + shown->bytes->size() > KEPT_BYTES) {
        shown->bytes.reset();
      } else {
        chat.picture_bytes_kept += shown->bytes->size();
      }
    }
    shown->used = ++chat.preview_tick;
  }
  chat.picture_cache[id] = std::move(picture);
  let_go_previews();
}

void Cabwright::let_go_previews() {
  std::uint64_t held = 0;
  std::vector<P::Shown*> idle;
  for (auto& [id, p] : chat.picture_cache) {
    auto* s = std::get_if<P::Shown>(&p.value);
    // One without its PNG could not be decoded again: it stays.
    if (!s || !s->image || !s->preview) continue;
    held += decoded_bytes(*s->image);
    if (s->drawn_in == 0 || s->drawn_in != chat.picture_frame) idle.push_back(s);
  }
  if (held <= chat.preview_budget) return;
  std::sort(idle.begin(), idle.end(), [](const P::Shown* a, const P::Shown* b) { return a->used < b->used; });
  for (P::Shown* s : idle) {
    if (held <= chat.preview_budget) break;
    held -= decoded_bytes(*s->image);
    s->image.reset();
  }
}

std::shared_ptr<const kit::Image> Cabwright::drawn_preview(const std::string& id, rail::Picture::Shown& shown, Cx& cx) {
  shown.drawn_in = chat.picture_frame;
  shown.used = ++chat.preview_tick;
  if (shown.let_go() && chat.preview_decoding.insert(id).second) {
    cx.spawn(decode_preview(cx.app(), cx.weak(), id, shown.preview)).detach();
  }
  return shown.image;
}

kit::Node Cabwright::picture(const api::BlobRef& blob, bool run_offered, const theme::Palette& p, Cx& cx) {
  if (!blob.not_taken.empty()) return talk::small_line(model::plain(model::not_taken(blob)), p.muted);
  const api::FileClass kind = blob.file_class();
  if (kind == api::FileClass::page) return page_row(blob, run_offered, p, cx);
  if (kind == api::FileClass::file) return file_row(blob, p, cx);
  const std::string id = "image open " + blob.hash;
  auto it = chat.picture_cache.find(blob.hash);
  if (it != chat.picture_cache.end()) {
    if (const auto* failed = std::get_if<P::Failed>(&it->second.value)) {
      return talk::small_line(model::plain(failed->line), p.muted).with_id("image line " + blob.hash);
    }
  }
  kit::Node shown;
  if (it != chat.picture_cache.end() && it->second.shown()) {
    auto& s = std::get<P::Shown>(it->second.value);
    const auto image = drawn_preview(blob.hash, s, cx);
    const kit::Size size = image ? image->size() : s.size;
    // A preview being decoded again keeps its place, empty for the frame or so it takes.
    shown = s.let_go() ? kit::div() : kit::img(image, talk::small_line(CANNOT_DRAW, p.muted));
    shown.h(kit::px(rail::PREVIEW_HEIGHT)).max_w(kit::percent(100));
    if (size.h > 0) shown.w(kit::px(rail::PREVIEW_HEIGHT * size.w / size.h));
  } else {
    shown = kit::div().h(kit::px(rail::PREVIEW_HEIGHT)).flex_col().justify_center()
                .child(talk::small_line("image, " + model::size(blob.bytes) + "…", p.muted));
  }
  auto weak = cx.weak();
  return std::move(shown).with_id(id).cursor(kit::Cursor::Pointer)
      .tooltip(rail::tip("Open"))
      .on_mouse_down(kit::MouseButton::Left,
                     [](const kit::MouseDownEvent&, kit::Window& w, kit::App&) { w.prevent_default(); })
      .on_click([weak, hash = blob.hash, bytes = blob.bytes](const kit::ClickEvent&, kit::Window& win, kit::App&) {
        weak.update([&](Cabwright& w, Cx& cx) { w.open_image(hash, bytes, win, cx); });
      });
}

namespace {

kit::Node link(const theme::Palette& p, std::string word, std::string id, std::string url) {
  return kit::text(std::move(word)).with_id(std::move(id)).text_color(p.link).cursor(kit::Cursor::Pointer)
      .on_click([url = std::move(url)](const kit::ClickEvent&, kit::Window&, kit::App& app) { kit::open_url(app, url); });
}

kit::Node file_line() {
  return kit::div().flex_row().flex_wrap().items_center().gap(kit::rems(0.5)).text_size(kit::rems(talk::SMALL));
}

}  // namespace

kit::Node Cabwright::file_row(const api::BlobRef& blob, const theme::Palette& p, Cx&) {
  view_wanted = true;
  const std::string words = model::size(blob.bytes);
  const std::string label = blob.name.empty() ? "file, " + words : model::plain(blob.name) + ", " + words;
  kit::Node row = file_line().with_id("file " + blob.hash);
  auto address = view_address();
  if (!address) {
    return std::move(row).child(kit::text(label).text_color(p.muted))
        .child(kit::text("this yard's web view is not set: set it in the settings").text_color(p.muted));
  }
  const auto up = view_up_now();
  if (!up) return std::move(row).child(kit::text(label + "…").text_color(p.muted));
  row.child(kit::text(label).text_color(p.muted));
  if (!*up) return std::move(row).child(kit::text("the web view is not reached: start it with shuntr web start").text_color(p.muted));
  auto parsed = api::Address::parse_as(*address, api::AddressRole::WebView);
  if (!parsed) return row;
  auto url = parsed.value().file_url(blob.hash, blob.name);
  if (!url) return row;
  return std::move(row).child(link(p, "Open", "file open " + blob.hash, *url));
}

kit::Node Cabwright::page_row(const api::BlobRef& blob, bool run_offered, const theme::Palette& p, Cx&) {
  view_wanted = true;
  const std::string label = "page, " + model::size(blob.bytes);
  kit::Node row = file_line().with_id("page " + blob.hash);
  bool run_part = false;
  auto address = view_address();
  if (!address) {
    row.child(kit::text(label).text_color(p.muted))
        .child(kit::text("this yard's web view is not set: set it in the settings").text_color(p.muted));
    run_part = run_offered;
  } else if (auto up = view_up_now(); !up) {
    return std::move(row).child(kit::text(label + "…").text_color(p.muted));
  } else if (!*up) {
    return std::move(row).child(kit::text(label).text_color(p.muted))
        .child(kit::text("the web view is not reached: start it with shuntr web start").text_color(p.muted));
  } else {
    row.child(kit::text(label).text_color(p.muted));
    auto parsed = api::Address::parse_as(*address, api::AddressRole::WebView);
    auto url = parsed ? parsed.value().page_url(blob.hash) : std::nullopt;
    if (!url) return row;
    row.child(link(p, "Open", "page open " + blob.hash, *url));
    run_part = run_offered;
  }
  if (!run_part) return row;
  auto base = run_address();
  const auto run_up = run_up_now();
  if (base && run_up && *run_up) {
    if (auto url = base->page_url(blob.hash)) row.child(link(p, "run", "page run " + blob.hash, *url));
  } else if (run_up && !*run_up) {
    row.child(kit::text("run is not reached: update the yard's shuntr, or set the run base").text_color(p.muted));
  }
  return row;
}

void Cabwright::open_image(const std::string& id, std::uint64_t bytes, kit::Window& window, Cx& cx) {
  std::optional<kit::FocusHandle> back = layers.image_open ? layers.image_open->back : std::nullopt;
  if (!back) back = focused_handle(window);
  layers.image_open = rail::ImageOpen{id, back, bytes};
  chat.image_full.reset();
  auto it = chat.picture_cache.find(id);
  if (it != chat.picture_cache.end() && it->second.shown()) {
    if (auto kept = std::get<P::Shown>(it->second.value).bytes) {
      cx.spawn(decode_full(cx.app(), cx.weak(), id, std::move(kept))).detach();
    }
  }
  window.focus(focus);
  cx.notify();
}

void Cabwright::shut_image(kit::Window& window, Cx& cx) {
  auto was = std::exchange(layers.image_open, std::nullopt);
  chat.image_full.reset();
  if (was) window.focus(was->back ? *was->back : focus);
  cx.notify();
}

kit::Node Cabwright::image_layer(const theme::Palette&, kit::Window& window, Cx& cx) {
  auto weak = cx.weak();
  auto shut = [weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
    weak.update([&](Cabwright& w, Cx& cx) { w.shut_image(win, cx); });
  };
  auto keep = [](const kit::ClickEvent&, kit::Window& w, kit::App&) { w.stop_propagation(); };
  kit::Node layer = kit::div().with_id("image overlay").absolute().inset(kit::px(0)).bg(theme::Color{0, 0, 0, 0xCC})
                        .flex_col().items_center().justify_center().occlude().on_click(shut);
  if (!layers.image_open) return layer;
  const std::string& id = layers.image_open->blob;
  const theme::Color white{255, 255, 255, 255};
  auto line = [&](std::string text) {
    return kit::text(std::move(text)).with_id("image line " + id).text_size(kit::rems(talk::SMALL)).text_color(white)
        .on_click(keep);
  };
  auto it = chat.picture_cache.find(id);
  auto* kept = it == chat.picture_cache.end() ? nullptr : std::get_if<P::Shown>(&it->second.value);
  // The preview stands in until the full frame is decoded, or for good past the budget.
  std::shared_ptr<const kit::Image> image = kept ? drawn_preview(id, *kept, cx) : nullptr;
  if (kept && chat.image_full && chat.image_full->first == id) image = chat.image_full->second;
  if (kept && (image || !kept->let_go())) {
    kit::Node shown = kit::img(image, line(CANNOT_DRAW)).with_id("image full").on_click(keep);
    const float scale = window.scale() > 0 ? window.scale() : 1.0f;
    const float w = image ? image->size().w / scale : 0, h = image ? image->size().h / scale : 0;
    if (w > 0 && h > 0) {
      const float rem = window.rem_size(), room_w = window.size().w - 4 * rem, room_h = window.size().h - 4 * rem;
      const float fit = std::clamp(std::min(room_w / w, room_h / h), 0.0f, 1.0f);
      shown.w(kit::px(w * fit)).h(kit::px(h * fit));
    } else {
      shown.max_w(kit::percent(100)).max_h(kit::percent(100));
    }
    layer.child(std::move(shown));
  } else if (it != chat.picture_cache.end() && std::holds_alternative<P::Failed>(it->second.value)) {
    layer.child(line(model::plain(std::get<P::Failed>(it->second.value).line)));
  } else {
    layer.child(line("image, " + model::size(layers.image_open->size) + "…"));
  }
  layer.child(kit::text("×").with_id("image close").absolute().top(kit::rems(0.75)).right(kit::rems(1))
                  .text_size(kit::rems(1.25)).text_color(white).cursor(kit::Cursor::Pointer).on_click(shut));
  return layer;
}

}  // namespace window
