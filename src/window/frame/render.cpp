// The window's drawing: the root with its one key context, the rail, the central area by
// what stands in it (settings panel, away view, or list column with the talk column and
// the drawer), and the overlays above it. Each pane is drawn by its own feature; the frame
// places it.
#include <algorithm>
#include <cmath>

#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/firstrun/first_run.h"
#include "window/frame/frame.h"
#include "window/frame/parts.h"
#include "window/talk/older.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using kit::px;
using kit::rems;

bool is_card_row(const std::optional<model::Selected>& row) {
  return row && (row->is<model::Selected::Decision>() || row->is<model::Selected::Decided>());
}

// A layout that changes the size of a talk pane at its newest (a notice comes above the
// thread, or goes) keeps the line at the pane's top where it was, which leaves the newest
// lines out of view; and the next frame would judge "at its newest" by the pane that
// layout left. So the pane is judged as it stood before the layout, and put back at its
// newest, unless the layout moved it for a place being given back.
std::optional<std::pair<std::size_t, float>> top_line(const kit::ScrollHandle& scroll) {
  const auto first = scroll.first_visible();
  const auto bounds = first ? scroll.bounds_for_item(*first) : std::nullopt;
  if (!bounds) return std::nullopt;
  return std::pair{*first, bounds->y - scroll.viewport().y};
}

kit::LayoutFn hold_newest(const Cabwright& c, kit::Window& window, kit::Weak<Cabwright> weak) {
  const auto top = top_line(c.view.talk_scroll);
  if (c.view.stick_bottom || c.view.pending_spot || !top || !c.at_bottom()) return {};
  return [&window, weak = std::move(weak), was = c.view.talk_scroll.viewport().size(), top](const kit::Node&) {
    weak.update([&](Cabwright& w, Cabwright::Cx&) {
      if (w.view.talk_scroll.viewport().size() == was || w.at_bottom() || w.view.pending_spot) return;
      const auto now = top_line(w.view.talk_scroll);
      if (!now || now->first != top->first || std::abs(now->second - top->second) > 0.5f) return;
      // At its end again before the next frame, which then holds it there as after any
      // resize at the end.
      w.view.talk_scroll.set_offset({w.view.talk_scroll.offset().x, -w.view.talk_scroll.max_offset().y});
      window.request_redraw();
    });
  };
}

}  // namespace

namespace frame {
kit::Node muted(std::string text, const theme::Palette& p) { return kit::text(std::move(text)).text_color(p.muted); }
}  // namespace frame

std::string Cabwright::key_context(const kit::Window& window) const {
  // The about card covers the switcher too: behind it, enter must not open a yard.
  if (layers.about) return "Cabwright";
  if (switcher_at) return "CabwrightSwitch";
  if (settings_open || layers.image_open || layers.screen_open || layers.feedback || stop_question || away() || first_run) {
    return "Cabwright";
  }
  const std::optional<model::Selected>* row = shown_yard().model ? &shown_yard().model->selected : nullptr;
  if (row && *row && (*row)->is<model::Selected::Conversation>()) return "Cabwright";
  auto holds = [&](const kit::Entity<input::Line>& line) { return line.read().focus.contains_focused(window); };
  if (holds(decisions.decided_filter) || holds(decisions.phone_name)) return "Cabwright";
  if (row && is_card_row(*row) &&
      (holds(words) || holds(decisions.secret_line) || holds(decisions.typeback_line))) {
    return "Cabwright";
  }
  return "CabwrightNoLine";
}

bool Cabwright::strip_draggable(const kit::Window& window) const {
  return !window.full_screen() && static_cast<bool>(means.gesture);
}

// The reading place of the talk pane, before this frame is laid out: held at the end
// after a resize there, the kept place put back over two frames, the count of letters
// below cleared at the end, a board row's distance given back once its content is there,
// and a kept place in a thread or on the yard page once its lines are.
void Cabwright::reading_place(kit::Window& window) {
  const kit::Size size{view.talk_scroll.viewport().w, view.talk_scroll.viewport().h};
  if (view.stick_bottom) {
    view.talk_size = size;
    view.talk_scroll.scroll_to_end();
    view.stick_bottom = false;
  } else if (!(size == view.talk_size) && at_bottom()) {
    view.talk_size = size;
    view.talk_scroll.scroll_to_end();
    // Held at the end for the next frame, as the rows rewrap to the new width; that frame
    // is asked for here, so that the hold ends with it and not with the next move.
    view.stick_bottom = true;
    view.keep_stage = 2;
    window.request_redraw();
  }
  if (view.keep_stage == 0) {
    view.keep_stage = 1;
    window.request_redraw();
  } else if (view.keep_stage == 1) {
    const kit::Point at = view.talk_scroll.offset();
    view.talk_scroll.set_offset({at.x, std::min(0.0f, at.y - view.correction)});
    view.keep_stage = 2;
  }
  if (!view.stick_bottom && at_bottom()) view.below = 0;
  if (view.pending_restore) {
    if (shown_yard().model && shown_yard().model->selected &&
        *shown_yard().model->selected == view.pending_restore->first && view.board_scroll.item_count() > 0) {
      view.board_scroll.set_offset({0, -view.pending_restore->second});
      view.pending_restore.reset();
      view.restore_tried = false;
    } else if (!view.restore_tried) {
      // The row's content may come with the next frame: one more try, then it is dropped,
      // so that a row whose pane stays empty never keeps the window drawing.
      view.restore_tried = true;
      window.request_redraw();
    } else {
      view.pending_restore.reset();
      view.restore_tried = false;
    }
  }
  give_back_spot();
}

kit::Node Cabwright::render(kit::Window& window, Cx& cx) {
  window.set_rem_size(static_cast<float>(settings.text) * 16.0f / 14.0f);
  // Set again by each file or page row this frame draws.
  view_wanted = false;
  // What the last frame drew stays decoded; the frame after it counts anew.
  let_go_previews();
  ++chat.picture_frame;
  reading_place(window);
  talk::read_older_at_top(*this, window, cx);
  const theme::Palette& p = ui::palette(window, cx.app());
  auto weak = cx.weak();

  kit::Node root = kit::div()
                       .with_id("cabwright")
                       .key_context(key_context(window))
                       .track_focus(focus)
                       .size_full()
                       .flex_row()
                       .bg(p.background)
                       .text_color(p.text)
                       .text_size(rems(0.875))
                       .on_drop([weak](const std::vector<std::string>& paths, kit::Window&, kit::App&) {
                         weak.update([&](Cabwright& w, Cx& cx) { w.dropped(paths, cx); });
                       });
  if (strip_draggable(window)) {
    root.on_mouse_down(kit::MouseButton::Left,
                       [weak](const kit::MouseDownEvent& e, kit::Window& win, kit::App&) {
                         weak.update([&](Cabwright& w, Cx& cx) { w.strip_down(e, win, cx); });
                       })
        .on_mouse_move([weak](const kit::MouseMoveEvent& e, kit::Window& win, kit::App&) {
          weak.update([&](Cabwright& w, Cx& cx) { w.strip_move(e, win, cx); });
        })
        .on_mouse_up(kit::MouseButton::Left, [weak](const kit::MouseUpEvent&, kit::Window&, kit::App&) {
          weak.update([](Cabwright& w, Cx&) { w.strip_up(); });
        });
  }
  route_actions(root, window, cx);
  if (auto hold = hold_newest(*this, window, weak)) root.on_layout(std::move(hold));

  root.child(frame::rail_column(*this, p, window, cx));
  root.child(central(p, window, cx));
  overlays(root, p, window, cx);
  return root;
}

// What stands in the central area: the settings panel; the away view, or the first run
// alone in its place; or the list, the talk column (the first run in the talk pane's place)
// and the drawer.
kit::Node Cabwright::central(const theme::Palette& p, kit::Window& window, Cx& cx) {
  if (settings_open || away()) {
    kit::Node column = kit::div().with_id("central").flex_col().grow().min_w(px(0)).min_h(px(0));
    column.child(frame::title_strip(*this, p, window, cx));
    kit::Node pane = settings_open ? talk_settings(p, window, cx)
                     : first_run   ? first_run_pane(window)
                                   : away(p, window, cx);
    column.child(kit::div().flex_col().grow().min_h(px(0)).child(std::move(pane)));
    column.child(frame::notice_line(*this, p));
    return column;
  }
  const float band = strip_draggable(window) ? frame::STRIP : 0.0f;
  kit::Node row = kit::div().with_id("central").flex_row().grow().min_w(px(0)).min_h(px(0));
  // The list pane is its own column: its width, ground and border are the list's.
  row.child(list(shown_yard().model ? &*shown_yard().model : nullptr, p, band, window, cx));
  kit::Node column = kit::div().with_id("talk column").flex_col().grow().min_w(px(0)).min_h(px(0));
  column.child(frame::title_strip(*this, p, window, cx));
  if (auto strip = reconnect_strip(p)) column.child(std::move(*strip));
  column.child(kit::div().with_id("talk").flex_col().grow().min_h(px(0)).child(
      first_run ? first_run_pane(window) : talk(p, window, cx)));
  column.child(frame::notice_line(*this, p));
  row.child(std::move(column));
  if (drawer_bead) row.child(talk_drawer(p, window, cx));
  return row;
}

void Cabwright::overlays(kit::Node& root, const theme::Palette& p, kit::Window& window, Cx& cx) {
  if (stop_question) root.child(frame::stop_layer(*this, p, cx));
  if (layers.image_open) root.child(image_layer(p, window, cx).on_layer(frame::Image));
  if (switcher_at) root.child(switcher(p, window, cx).on_layer(frame::Switcher));
  if (layers.screen_open) root.child(frame::screen_layer(*this, p, cx));
  if (layers.feedback) root.child(feedback_layer(p, window, cx));
  if (layers.about) root.child(frame::about_layer(*this, p, cx));
  if (layers.keys_shown) root.child(frame::keys_layer(*this, p, window, cx));
}

}  // namespace window

namespace window {

std::optional<kit::FocusHandle> Cabwright::focused_handle(const kit::Window& window) const {
  const kit::Entity<input::Line>* lines[] = {&words,
                                             &decisions.secret_line,
                                             &decisions.typeback_line,
                                             &decisions.decided_filter,
                                             &decisions.phone_name,
                                             &add_name,   &add_socket,  &add_address,   &add_edge_yard,  &add_code,
                                             &add_email,  &add_password, &view_line,    &run_line,       &voice_key_line,
                                             &agents_note};
  for (const auto* line : lines) {
    if (*line && line->read().focus.is_focused(window)) return line->read().focus;
  }
  if (layers.feedback) {
    for (const auto* line : {&layers.feedback->message, &layers.feedback->email}) {
      if (*line && line->read().focus.is_focused(window)) return line->read().focus;
    }
  }
  if (banner_focus.is_focused(window)) return banner_focus;
  if (focus.is_focused(window)) return focus;
  return std::nullopt;
}

}  // namespace window
