// The screen of one bead, in the central pane or in the drawer beside another screen: its
// way back, its page in the web view, who works on it, its route, arrival and labels, its
// questions, body and notes. And opening a bead from a reference in a text.
#include <algorithm>

#include "api/address.h"
#include "kit/opener.h"
#include "kit/window.h"
#include "model/text.h"
#include "model/timetable.h"
#include "model/words.h"
#include "select/key.h"
#include "select/text.h"
#include "window/board/clicks.h"
#include "window/screen/controls.h"
#include "window/board/paint.h"
#include "window/words/timetable_words.h"

namespace window {

using board::ink;

namespace {

// The row the way back leads to: the one the bead was opened from while it still stands,
// else the arrivals.
model::Selected way_back(const model::Model& m) {
  const auto& from = m.timetable_row;
  if (from) {
    if (const auto* l = from->as<model::Selected::Line>()) {
      const bool stands = std::any_of(m.flows.depots.begin(), m.flows.depots.end(),
                                      [&](const api::FlowDepot& d) { return d.name == l->name; });
      if (stands) return *from;
    } else if (from->is<model::Selected::NoLine>() && !m.flows.unassigned.empty()) {
      return *from;
    }
  }
  return model::Selected::Arrivals{};
}

kit::Node route_strip(const model::Route& route, const theme::Palette& p) {
  kit::Node strip = kit::div().with_id("bead route").flex_row().flex_wrap().items_center().gap(kit::rems(0.25));
  for (std::size_t i = 0; i < route.stages.size(); ++i) {
    if (i > 0) strip.child(kit::div().w(kit::rems(0.75)).h(kit::px(1)).flex_none().bg(ink(p.rule)));
    const bool here = i == route.place, passed = i < route.place;
    const theme::Color c = here ? p.text : p.muted;
    kit::Node dot = kit::div().size(kit::rems(0.5)).flex_none().rounded_full().border(1).border_color(ink(c));
    if (here || passed) dot.bg(ink(c));
    kit::Node name = kit::text(model::plain(route.stages[i])).text_size(kit::rems(0.75)).text_color(ink(c));
    if (here) name.weight(600);
    strip.child(kit::div().flex_row().items_center().gap(kit::rems(0.25)).child(std::move(dot)).child(std::move(name)));
  }
  return strip;
}

kit::Node heading(const char* word, const theme::Palette& p) {
  return kit::text(word).text_size(kit::rems(0.875)).weight(600).text_color(ink(p.muted));
}

}  // namespace

std::optional<std::string> Cabwright::bead_link(const std::string& id) const {
  const auto view = view_address();
  if (!view || view_up_now() != std::optional<bool>(true)) return std::nullopt;
  auto address = api::Address::parse_as(*view, api::AddressRole::WebView);
  if (!address) return std::nullopt;
  return address->bead_url(id);
}

kit::Node Cabwright::talk_bead(const std::string& id, const model::Model& m, kit::ScrollHandle scroll,
                               const theme::Palette& p, kit::Window&, Cx& cx) {
  kit::Node screen = kit::div().with_id("bead screen").flex_col().flex_1().h_full().min_w(kit::px(0))
                         .min_h(kit::px(0));
  const auto detail = m.arrival_detail(id);
  if (!detail) {
    screen.child(kit::div().with_id("bead reading").flex_col().flex_1().items_center().justify_center()
                     .child(kit::text("Reading the bead.").text_color(ink(p.muted))));
    // A read that failed says so here, where the operator waits for it.
    if (!m.notice.empty()) screen.child(board::notice_line(m.notice, p));
    return screen;
  }
  if (auto strip = reconnect_strip(p)) screen.child(std::move(*strip));

  const model::Selected back = way_back(m);
  const auto route = m.route_for(id);
  kit::Node top = kit::div().flex_row().items_center().justify_between().gap(kit::rems(0.5));
  top.child(kit::text(model::plain(words::bead_back_name(back, m.departures))).with_id("bead back")
                .text_size(kit::rems(0.875)).text_color(ink(p.muted)).cursor(kit::Cursor::Pointer)
                .hover([c = ink(p.text)](kit::Style& s) { s.text.color = c; })
                .on_click(board::selecting(cx, back)));
  if (auto link = bead_link(id)) {
    top.child(kit::text("Open").with_id("bead open " + id).text_size(kit::rems(0.875)).text_color(ink(p.link))
                  .cursor(kit::Cursor::Pointer)
                  .on_click([link = *link](const kit::ClickEvent&, kit::Window&, kit::App& app) {
                    kit::open_url(app, link);
                  }));
  }
  kit::Node head = kit::div().with_id("bead head").flex_col().flex_none().p(kit::rems(0.75)).border_b(1)
                       .border_color(ink(p.rule));
  head.child(std::move(top));
  head.child(kit::text(model::plain(detail->title)).weight(600));
  head.child(kit::text(model::plain(words::bead_sub(*detail, route.has_value()))).text_size(kit::rems(0.875))
                 .text_color(ink(p.muted)));
  if (auto placed = m.flow_bead(id)) {
    if (auto worker = words::worker_words(*placed->bead)) {
      kit::Node row = kit::div().flex_row().items_center().gap(kit::rems(0.5))
                          .child(kit::text(model::plain(worker->line)).text_size(kit::rems(0.875))
                                     .text_color(ink(p.muted)));
      if (auto session = m.screen_for_bead(id)) row.child(screen::screen_control(*session, "bead screen " + id, p, cx.weak()));
      head.child(std::move(row));
    }
  }
  if (route) head.child(route_strip(*route, p));
  if (!detail->expected.empty()) {
    kit::Node arrival = kit::div().flex_row().items_center().gap(kit::rems(0.25)).text_size(kit::rems(0.875))
                            .child(kit::text("arrives " + model::plain(detail->expected)).text_color(ink(p.muted)));
    if (!detail->remark.empty()) {
      arrival.child(kit::text("· " + model::plain(detail->remark))
                        .text_color(ink(words::remark_color(detail->remark, detail->tone, detail->held_by, m.who, p))));
    }
    head.child(std::move(arrival));
  }
  if (!detail->labels.empty()) {
    std::vector<std::string> labels;
    for (const std::string& l : detail->labels) labels.push_back(model::plain(l));
    head.child(kit::text(model::join(labels, " · ")).text_size(kit::rems(0.875)).text_color(ink(p.muted)));
  }
  screen.child(std::move(head));

  kit::Node inner = kit::div().flex_col().p(kit::rems(1)).gap(kit::rems(1));
  if (detail->open_asks != 0) {
    inner.child(kit::text(words::plural(detail->open_asks, "", "question, among your decisions",
                                        "questions, among your decisions"))
                    .text_size(kit::rems(0.875)).text_color(ink(p.muted)));
  }
  const std::uint64_t bead_key = sel::key("bead", id);
  kit::Node texts = kit::div().flex_col().gap(kit::rems(0.5));
  if (!detail->body.empty()) {
    texts.child(heading("body", p));
    texts.child(sel::text(sel::key(bead_key, "body", 0, detail->body), detail->body, selection));
  }
  if (!detail->notes.empty()) {
    texts.child(heading("notes", p));
    for (std::size_t i = 0; i < detail->notes.size(); ++i) {
      const model::CardNote& n = detail->notes[i];
      kit::Node note = kit::div().flex_col();
      note.child(kit::div().flex_row().items_center().gap(kit::rems(0.5))
                     .child(kit::text(model::plain(n.author)).weight(600))
                     .child(kit::text(model::clock(n.at, zone())).text_size(kit::rems(0.875)).text_color(ink(p.muted))));
      note.child(sel::text(sel::key(bead_key, "note", i, n.text), n.text, selection));
      for (const api::BlobRef& f : n.files) note.child(picture(f, false, p, cx));
      texts.child(std::move(note));
    }
  }
  inner.child(std::move(texts));
  screen.child(kit::div().with_id("bead").flex_col().flex_1().min_h(kit::px(0)).overflow_y_scroll()
                   .track_scroll(std::move(scroll)).child(std::move(inner)));
  if (!m.notice.empty()) screen.child(board::notice_line(m.notice, p));
  return screen;
}

void Cabwright::open_bead(const std::string& id, kit::Window& window, Cx& cx) {
  if (!drawer_fits(window.size().w, settings.text)) {
    select(model::Selected::Bead{id}, cx);
    return;
  }
  if (drawer_bead != id) view.drawer_scroll.scroll_to_top();
  drawer_bead = id;
  if (shown_yard().model) change(cx, [&id](model::Model& m) { return m.read_bead(id); });
}

}  // namespace window
