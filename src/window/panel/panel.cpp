#include "window/panel/panel.h"

#include <algorithm>

#include "window/board/paint.h"

namespace window::panel {

using board::ink;

std::size_t panel_columns(const std::vector<api::FlowDepot>& depots) {
  std::size_t most = 1;
  for (const api::FlowDepot& d : depots) {
    for (const api::Flow& f : d.flows) {
      const auto n = static_cast<std::size_t>(
          std::count_if(f.stages.begin(), f.stages.end(), [](const api::FlowStage& s) { return !api::is_backlog(s); }));
      most = std::max(most, n);
    }
  }
  return most;
}

kit::Node panel_card(const theme::Palette& p) {
  return kit::div().w_full().min_w(kit::px(0)).flex_none().flex_col().padding_y(kit::rems(0.25))
      .padding_x(kit::rems(0.5)).border(1).border_color(ink(p.rule)).rounded(8).bg(ink(p.surface));
}

kit::Node buffer_stop(std::string_view, const theme::Palette& p) {
  return kit::div().w(kit::px(3)).h(kit::px(14)).flex_none().bg(ink(p.muted));
}

namespace {

// `count` dashes of the given size spread across the width.
kit::Node dashes(int count, float height, kit::Color c) {
  kit::Node row = kit::div().flex_row().justify_between().w_full().h(kit::px(height)).flex_none();
  for (int i = 0; i < count; ++i) row.child(kit::div().w(kit::px(6)).h(kit::px(height)).flex_none().bg(c));
  return row;
}

}  // namespace

kit::Node panel_track_line(bool human, bool occupied, const theme::Palette& p) {
  const kit::Color c = ink(occupied ? p.muted : p.rule);
  if (human) return dashes(8, 2, c);
  return kit::div().w_full().h(kit::px(2)).flex_none().rounded_full().bg(c);
}

kit::Node column_rule(std::string_view lamp, bool human, const theme::Palette& p) {
  const kit::Color c = ink(lamp == "fault" ? p.alarm : lamp == "turn" ? p.accent : p.rule);
  if (human) return dashes(16, 1, c);
  return kit::div().w_full().h(kit::px(1)).flex_none().bg(c);
}

kit::Node reading_column(kit::Node element) {
  return kit::div().w_full().flex_row().child(kit::div()
                                                 .flex_col()
                                                 .grow()
                                                 .max_w(kit::px(880))
                                                 .min_w(kit::px(0))
                                                 .ml(kit::auto_length())
                                                 .mr(kit::auto_length())
                                                 .child(std::move(element)));
}

kit::Node day_break(std::string label, const theme::Palette& p) {
  kit::Node row = kit::div()
                      .flex_row()
                      .items_center()
                      .gap(kit::rems(0.5))
                      .mt(kit::rems(0.5))
                      .child(kit::div().h(kit::px(1)).grow().bg(ink(p.rule)))
                      .child(kit::text(std::move(label)).text_size(kit::rems(0.875)).text_color(ink(p.muted))
                                 .flex_none())
                      .child(kit::div().h(kit::px(1)).grow().bg(ink(p.rule)));
  return reading_column(std::move(row)).mb(kit::rems(0.25));
}

}  // namespace window::panel
