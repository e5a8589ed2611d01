#include "gallery/gallery.h"

#include <string>

namespace gallery {

namespace {

using kit::div;
using kit::px;
using kit::rems;

// The light palette of the program.
constexpr kit::Color BACKGROUND = kit::rgb(0xfbfaf8);
constexpr kit::Color SURFACE = kit::rgb(0xf0eeea);
constexpr kit::Color RULE = kit::rgb(0xd9d5ce);
constexpr kit::Color TEXT = kit::rgb(0x22242a);
constexpr kit::Color MUTED = kit::rgb(0x6e727a);
constexpr kit::Color SELECTED = kit::rgb(0xe0dcd4);
constexpr kit::Color HOVER = kit::rgb(0xe8e5df);
constexpr kit::Color ACCENT = kit::rgb(0xd3602f);
constexpr kit::Color ON_ACCENT = kit::rgb(0x161718);
constexpr kit::Color ACCENT_TEXT = kit::rgb(0x8f3c19);
constexpr kit::Color LINK = kit::rgb(0x1a56c8);
constexpr kit::Color SHADOW = kit::rgba(0x1414141f);

const char* const NAMES[] = {"this machine", "build farm", "docs yard", "release train", "night shift", "sandbox"};

const char* const SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<circle cx="32" cy="32" r="30" fill="#d3602f"/><rect x="18" y="26" width="28" height="12" rx="6" fill="#fbfaf8"/>
</svg>)";

kit::Node button(std::string id, std::string label, bool primary) {
  return div()
      .with_id(std::move(id))
      .padding_x(rems(0.75))
      .padding_y(rems(0.25))
      .rounded(6)
      .border(1)
      .border_color(primary ? ACCENT : RULE)
      .bg(primary ? ACCENT : BACKGROUND)
      .text_color(primary ? ON_ACCENT : MUTED)
      .cursor(kit::Cursor::Pointer)
      .hover([primary](kit::Style& s) { s.background = primary ? kit::rgb(0xe0703f) : HOVER; })
      .child(kit::text(std::move(label)).weight(500));
}

kit::Node tip(std::string words) {
  return div().p(rems(0.375)).bg(BACKGROUND).border(1).border_color(RULE).rounded(4).text_color(TEXT).child(
      kit::text(std::move(words)).text_size(rems(0.8125)));
}

}  // namespace

kit::Entity<Gallery> Gallery::make(kit::App& app) {
  Gallery g;
  auto img = kit::Image::decode(SVG);
  if (img) g.picture = *img;
  return app.make_value(std::move(g));
}

kit::Node Gallery::render(kit::Window&, kit::Context<Gallery>& cx) {
  auto self = cx.weak();
  // The list pane.
  auto list = div().with_id("rows").flex_col().grow().min_h(px(0)).overflow_y_scroll().track_scroll(rows).padding_y(rems(0.25));
  for (std::size_t i = 0; i < std::size(NAMES); ++i) {
    bool on = i == selected;
    list.child(div()
                   .with_id("row " + std::to_string(i))
                   .flex_row()
                   .items_center()
                   .gap(rems(0.5))
                   .padding_x(rems(0.75))
                   .padding_y(rems(0.375))
                   .bg(on ? SELECTED : kit::Color{})
                   .hover([](kit::Style& s) { s.background = HOVER; })
                   .on_click([self, i](const kit::ClickEvent&, kit::Window&, kit::App&) {
                     self.update([i](Gallery& g, kit::Context<Gallery>& cx) {
                       g.selected = i;
                       cx.notify();
                     });
                   })
                   .child(div().size(px(8)).rounded_full().bg(i % 3 == 0 ? ACCENT : i % 3 == 1 ? kit::rgb(0x3d8b4f) : MUTED))
                   .child(kit::text(NAMES[i]).grow().truncate().text_color(on ? TEXT : MUTED))
                   .child(kit::text(std::to_string(i * 3)).text_color(ACCENT_TEXT).weight(600).text_size(rems(0.75))));
  }
  auto pane = div()
                  .with_id("list pane")
                  .flex_col()
                  .w(px(232))
                  .flex_none()
                  .bg(SURFACE)
                  .border_r(1)
                  .border_color(RULE)
                  .child(div().h(px(32)).flex_none().border_b(1).border_color(RULE).items_center().padding_x(rems(0.75)).child(
                      kit::text("Yards").weight(600).text_color(TEXT)))
                  .child(std::move(list))
                  .child(div().p(rems(0.75)).child(kit::text("? all keys").text_color(LINK).text_size(rems(0.75))));
  // The thread: letters of wrapped text in a virtual list.
  auto letters = kit::list(thread, 40, [](std::size_t i) {
    std::string words = "Letter " + std::to_string(i + 1) + ". ";
    for (std::size_t k = 0; k <= i % 4; ++k)
      words += "The agent moved the bead to review and wrote a note\u200bthat\u200bwraps\u200bacross lines. ";
    return div()
        .with_id("letter")
        .flex_col()
        .gap(rems(0.125))
        .padding_x(rems(1))
        .padding_y(rems(0.5))
        .child(kit::text(i % 2 ? "drovr · 14:0" + std::to_string(i % 10) : "you · 14:0" + std::to_string(i % 10))
                   .text_color(MUTED)
                   .text_size(rems(0.75)))
        .child(kit::text(words).text_color(TEXT).line_height(rems(1.4)));
  });
  auto composer = div()
                      .flex_row()
                      .items_center()
                      .gap(rems(0.5))
                      .p(rems(0.5))
                      .border_t(1)
                      .border_color(RULE)
                      .child(div()
                                 .with_id("words")
                                 .grow()
                                 .h(rems(2))
                                 .rounded(6)
                                 .border(1)
                                 .border_color(RULE)
                                 .bg(BACKGROUND)
                                 .items_center()
                                 .padding_x(rems(0.5))
                                 .child(kit::text("Write to drovr…").text_color(MUTED)))
                      .child(kit::img(picture, kit::text("?")).with_id("picture").size(rems(2)).rounded_full())
                      .child(button("send", sent ? "Sent " + std::to_string(sent) : "Send ↵", true)
                                 .tooltip([](kit::Window&, kit::App&) { return tip("Send the words (enter)"); })
                                 .on_click([self](const kit::ClickEvent&, kit::Window&, kit::App&) {
                                   self.update([](Gallery& g, kit::Context<Gallery>& cx) {
                                     ++g.sent;
                                     cx.notify();
                                   });
                                 }));
  auto talk = div()
                  .with_id("talk")
                  .flex_col()
                  .grow()
                  .min_w(px(0))
                  .child(div()
                             .h(px(32))
                             .flex_none()
                             .flex_row()
                             .items_center()
                             .justify_between()
                             .padding_x(rems(1))
                             .border_b(1)
                             .border_color(RULE)
                             .child(kit::text("drovr").weight(600).text_color(TEXT))
                             .child(button("screen", "Screen", false)))
                  .child(std::move(letters).with_id("thread").grow())
                  .child(std::move(composer));
  auto root = div()
                  .with_id("gallery")
                  .key_context("Gallery")
                  .track_focus(focus)
                  .size_full()
                  .flex_row()
                  .bg(BACKGROUND)
                  .text_color(TEXT)
                  .child(std::move(pane))
                  .child(std::move(talk));
  if (card) {
    root.child(div()
                   .with_id("card layer")
                   .absolute()
                   .inset(px(0))
                   .on_layer(1)
                   .bg(kit::rgba(0x00000022))
                   .items_center()
                   .justify_center()
                   .child(div()
                              .with_id("card")
                              .flex_col()
                              .gap(rems(0.5))
                              .w(px(300))
                              .p(rems(1))
                              .rounded(10)
                              .bg(BACKGROUND)
                              .border(1)
                              .border_color(RULE)
                              .shadow(kit::Shadow{SHADOW, {0, 4}, 16, 0})
                              .child(kit::text("About cabwright").weight(600).text_size(rems(1.125)))
                              .child(kit::text("cabwright 0.9.0 watches and steers yards.").text_color(MUTED))
                              .child(div().flex_row().justify_end().child(
                                  button("about close", "Close (esc)", false)
                                      .tooltip([](kit::Window&, kit::App&) { return tip("Close the card"); })
                                      .on_click([self](const kit::ClickEvent&, kit::Window&, kit::App&) {
                                        self.update([](Gallery& g, kit::Context<Gallery>& cx) {
                                          g.card = false;
                                          cx.notify();
                                        });
                                      })))));
  }
  return root;
}

}  // namespace gallery
