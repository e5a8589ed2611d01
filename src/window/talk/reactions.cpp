// Reactions: the hover state of the thread's entries, the floating row of six marks and
// the React call.
#include <algorithm>

#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/frame/frame.h"
#include "window/talk/mark.h"

namespace window {

namespace {

constexpr std::array<const char*, 6> MARKS = {"👍", "👎", "❤️", "🎉", "👀", "✅"};
constexpr float ROW_LIFT = 36;
// A mark's square, in rems, so that the marks stay apart at every text size.
constexpr float MARK_SIDE = 1.625f;

}  // namespace

kit::Node Cabwright::hover_react(kit::Node element, std::uint64_t seq, std::uint8_t part, Cx& cx) {
  auto weak = cx.weak();
  return std::move(element).on_hover([weak, seq, part](bool in, kit::Window&, kit::App&) {
    weak.update([&](Cabwright& w, Cx& cx) {
      if (in) {
        w.chat.hovered_seq = seq;
        w.chat.hovered_part = part;
      } else if (w.chat.hovered_part != 255 && w.chat.hovered_seq == seq && w.chat.hovered_part == part) {
        w.chat.forget_hover();
      } else {
        return;
      }
      cx.notify();
    });
  });
}

bool Cabwright::react_shown(std::uint64_t seq) const {
  if (chat.hovered_part == 255 || chat.hovered_seq != seq) return false;
  if (!shown_yard().model || shown_yard().react_unsupported) return false;
  return !switcher_at && !layers.image_open && !layers.screen_open && !layers.about && !layers.keys_shown;
}

std::optional<kit::Node> Cabwright::react_row(std::uint64_t seq, std::size_t row,
                                              const std::vector<api::Reaction>& reactions, const theme::Palette& p,
                                              Cx& cx) {
  float top = -ROW_LIFT;
  if (auto bounds = view.talk_scroll.bounds_for_item(row)) {
    const float d = bounds->y - view.talk_scroll.viewport().y;
    if (d + bounds->h <= 0) return std::nullopt;
    top = std::max(-d, -ROW_LIFT);
  }
  // The operator's own mark: the first of their reactions on the letter.
  std::optional<std::string> own;
  if (shown_yard().model) {
    for (const auto& r : reactions) {
      if (r.from == shown_yard().model->who) {
        own = r.emoji;
        break;
      }
    }
  }
  kit::Node bar = kit::div().with_id("react " + std::to_string(seq)).absolute().right(kit::px(0)).top(kit::px(top))
                      .flex_row().p(kit::px(4)).gap(kit::px(4)).rounded(6).border(1).border_color(p.rule)
                      .bg(p.background).shadow(kit::Shadow{p.shadow, {0, 6}, 20, 0})
                      // Above the rows after its own letter's, over which it reaches when it
                      // drops into a letter whose head is cut by the thread's top.
                      .on_layer(frame::Float);
  auto weak = cx.weak();
  for (const char* mark : MARKS) {
    const std::string m = mark;
    const bool over = chat.hovered_mark && chat.hovered_mark->first == seq && chat.hovered_mark->second == m;
    kit::Node b = kit::div().with_id("react " + std::to_string(seq) + " " + m).w(kit::rems(MARK_SIDE)).h(kit::rems(MARK_SIDE))
                      .flex_row().items_center().justify_center().cursor(kit::Cursor::Pointer).rounded(6)
                      .child(kit::text(talk::presented(m)).font(talk::MARK_FONT)
                                 .text_size(kit::rems(over ? 1.05f : 0.875f)));
    if (over) {
      b.bg(p.hover);
    } else if (own == m) {
      b.bg(p.selected);
    }
    b.on_hover([weak, seq, m](bool in, kit::Window&, kit::App&) {
      weak.update([&](Cabwright& w, Cx& cx) {
        if (in) {
          w.chat.hovered_mark = std::pair{seq, m};
        } else if (w.chat.hovered_mark && *w.chat.hovered_mark == std::pair{seq, m}) {
          w.chat.hovered_mark.reset();
        } else {
          return;
        }
        cx.notify();
      });
    });
    b.on_click([weak, seq, m](const kit::ClickEvent&, kit::Window&, kit::App&) {
      weak.update([&](Cabwright& w, Cx& cx) { w.react(seq, m, cx); });
    });
    bar.child(std::move(b));
  }
  return hover_react(std::move(bar), seq, 2, cx);
}

void Cabwright::react(std::uint64_t seq, const std::string& mark, Cx& cx) {
  if (!shown_yard().model || !shown_yard().client) return;
  const auto own = shown_yard().model->own_reaction(seq);
  std::string sent = own && *own == mark ? std::string() : mark;
  ask_in(
      shown_yard().key, cx,
      [seq, sent](const api::Client& c, const std::string& user) { return c.react(seq, sent, user); },
      [seq](Cabwright& w, std::uint64_t yard_key, util::Result<util::Done, api::Error> r, Cx& cx) {
        if (r) {
          w.change_in(yard_key, cx, [seq](model::Model& m) { return m.reacted(seq); });
          return;
        }
        const auto* refusal = r.error().refusal();
        if (refusal && model::begins(refusal->message, "no such method")) {
          if (auto* y = w.find_yard(yard_key)) y->second.react_unsupported = true;
          cx.notify();
          return;
        }
        w.notice_in(yard_key, "not reacted: " + r.error().to_string(), cx);
      });
}

}  // namespace window
