#include "window/panel/panel.h"

#include <algorithm>

namespace window::panel {

using kit::px;
using kit::rems;

std::size_t panel_columns(const std::vector<api::FlowDepot>& depots) {
  std::size_t most = 1;
  for (const auto& d : depots) {
    for (const auto& f : d.flows) {
      const auto n = static_cast<std::size_t>(
          std::count_if(f.stages.begin(), f.stages.end(), [](const auto& s) { return s.stage != "backlog"; }));
      most = std::max(most, n);
    }
  }
  return most;
}

kit::Node panel_card(const theme::Palette& p) {
  return kit::div()
      .w_full()
      .min_w(px(0))
      .flex_none()
      .flex_col()
      .padding_y(rems(0.25))
      .padding_x(rems(0.5))
      .border(1)
      .border_color(p.rule)
      .rounded(8)
      .bg(p.surface);
}

kit::Node buffer_stop(std::string_view, const theme::Palette& p) {
  return kit::div().w(px(3)).h(px(14)).flex_none().bg(p.muted);
}

namespace {
kit::Node dashes(std::size_t count, float height, kit::Color color) {
  kit::Node row = kit::div().flex_row().w_full().justify_between().h(px(height)).flex_none();
  for (std::size_t i = 0; i < count; ++i) row.child(kit::div().w(px(6)).h(px(height)).bg(color));
  return row;
}
}  // namespace

kit::Node panel_track_line(bool human, bool occupied, const theme::Palette& p) {
  const kit::Color color = occupied ? p.muted : p.rule;
  if (human) return dashes(16, 2, color);
  return kit::div().w_full().h(px(2)).flex_none().rounded_full().bg(color);
}

kit::Node column_rule(std::string_view lamp, bool human, const theme::Palette& p) {
  const kit::Color color = lamp == "fault" ? p.alarm : lamp == "turn" ? p.accent : p.rule;
  if (human) return dashes(16, 1, color);
  return kit::div().w_full().h(px(1)).flex_none().bg(color);
}

kit::Node reading_column(kit::Node element) {
  return kit::div().w_full().flex_row().child(
      kit::div().flex_col().grow().max_w(px(880)).ml(kit::auto_length()).mr(kit::auto_length()).child(
          std::move(element)));
}

kit::Node day_break(std::string label, const theme::Palette& p) {
  kit::Node row = kit::div()
                      .flex_row()
                      .items_center()
                      .gap(rems(0.5))
                      .mt(rems(0.5))
                      .child(kit::div().h(px(1)).grow().bg(p.rule))
                      .child(kit::text(std::move(label)).text_size(rems(0.75)).text_color(p.muted))
                      .child(kit::div().h(px(1)).grow().bg(p.rule));
  return reading_column(std::move(row)).mb(rems(0.25));
}

}  // namespace window::panel
