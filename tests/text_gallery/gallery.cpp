#include "gallery.h"

#include "ansi/ansi.h"
#include "input/look.h"
#include "input/view.h"
#include "markdown/markdown.h"
#include "select/mono.h"
#include "select/text.h"

namespace text_gallery {

const char* const LETTER =
    "## Deploy notes\n"
    "\n"
    "The build of cab-12 is green; ask 4 on cab-9 still waits. Logs at https://ci.example.net/run/881 for now.\n"
    "\n"
    "- check the staging yard\n"
    "- then cut the release\n"
    "  - tag it\n"
    "\n"
    "```sh\n"
    "make release TAG=v0.9\n"
    "```";

const char* const SCREEN =
    "\x1b[1;32m✓\x1b[0m 142 tests passed \x1b[90m(3.2 s)\x1b[0m\r\n"
    "\x1b[33mwarning:\x1b[0m unused \x1b[1m'frame'\x1b[22m in \x1b[4mkit/window.cpp\x1b[24m\n"
    "\x1b[31;1merror:\x1b[0m \x1b[38;5;208mlink step\x1b[39m failed, see \x1b[38;2;90;140;255mbuild.log\x1b[0m\n"
    "\x1b]0;title is dropped\x07\x1b[2K\x1b[44;97m NORMAL \x1b[0m \x1b[3mmain\x1b[23m \x1b[7mignored\x1b[0m";

namespace {

using kit::px;
using kit::rems;

std::vector<sel::RefSpan> refs_of(const std::string& text) {
  std::vector<sel::RefSpan> out;
  const auto blocks = markdown::blocks(text);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (const auto& r : sel::refs(blocks[i].text)) {
      sel::RefTarget t = r.form == sel::Ref::Form::Bead ? sel::RefTarget{sel::RefTarget::Bead{r.bead}}
                                                         : sel::RefTarget{sel::RefTarget::Ask{r.bead, r.ask, true}};
      out.push_back({t, i, r.range});
    }
  }
  return out;
}

kit::Color terminal(const ansi::Color& c, bool dark, kit::Color fallback) {
  switch (c.kind) {
    case ansi::Color::Kind::Default:
      return fallback;
    case ansi::Color::Kind::Index: {
      const auto v = ansi::rgb_of(c.index, dark);
      return kit::Color{v.r, v.g, v.b, 255};
    }
    case ansi::Color::Kind::Rgb:
      return kit::Color{c.r, c.g, c.b, 255};
  }
  return fallback;
}

kit::Node screen(const theme::Palette& p) {
  const auto& family = sel::mono();
  kit::Node box = kit::div().with_id("terminal").flex_col().overflow_hidden().p(rems(0.75)).rounded(6).bg(p.tint).gap(px(2));
  int row = 0;
  for (const auto& line : ansi::parse(SCREEN)) {
    std::string text;
    std::vector<kit::TextRun> runs;
    for (const auto& s : line) {
      kit::TextRun r;
      r.len = s.text.size();
      r.color = terminal(s.style.fg, p.dark, p.text);
      if (s.style.bg.kind != ansi::Color::Kind::Default) r.background = terminal(s.style.bg, p.dark, p.tint);
      if (s.style.bold) r.weight = 700;
      if (s.style.italic) r.italic = true;
      if (s.style.underline) r.underline = true;
      runs.push_back(r);
      text += s.text;
    }
    box.child(kit::styled_text(text, runs)
                  .with_id("terminal line " + std::to_string(row++))
                  .font(family ? *family : "monospace")
                  .text_size(rems(0.8125))
                  .nowrap());
  }
  return box;
}

kit::Node label(std::string t, const theme::Palette& p) {
  return kit::text(std::move(t)).text_size(rems(0.75)).text_color(p.muted).weight(600);
}

kit::Node field(kit::Node line, const theme::Palette& p) {
  return kit::div().flex_col().padding_x(rems(0.5)).padding_y(rems(0.375)).rounded(6).border(1).border_color(p.rule)
      .bg(p.background).child(std::move(line));
}

}  // namespace

kit::Entity<Gallery> Gallery::make(kit::App& app) {
  Gallery g;
  g.words = input::Line::make(app);
  g.secret = input::Line::masked(app);
  g.filter = input::Line::make(app);
  g.selection = sel::Selection::make(app);
  g.words.update([](input::Line& l, kit::Context<input::Line>& cx) {
    l.set_text("Ship it after the ", cx);
    l.replace_and_mark(std::nullopt, "déploie", std::nullopt, cx);
  });
  g.secret.update([](input::Line& l, kit::Context<input::Line>& cx) { l.set_text("correct horse", cx); });
  g.filter.update([](input::Line& l, kit::Context<input::Line>& cx) { l.set_placeholder("Filter decided ( / )", cx); });
  return app.make<Gallery>([&](kit::Context<Gallery>& cx) {
    for (auto* e : {&g.words, &g.secret, &g.filter})
      g.subs.push_back(cx.observe(*e, [](Gallery&, kit::Context<Gallery>& c) { c.notify(); }));
    g.subs.push_back(cx.observe(g.selection, [](Gallery&, kit::Context<Gallery>& c) { c.notify(); }));
    return std::move(g);
  });
}

kit::Node Gallery::render(kit::Window& w, kit::Context<Gallery>& cx) {
  const theme::Palette& p = input::palette(cx.app());
  auto self = cx.weak();
  const std::string letter = LETTER;
  auto on_ref = [self](const sel::RefTarget& t, kit::Window&, kit::App&) {
    self.update([&](Gallery& g, kit::Context<Gallery>& c) {
      if (auto* b = std::get_if<sel::RefTarget::Bead>(&t.value)) g.opened.push_back(b->name);
      if (auto* a = std::get_if<sel::RefTarget::Ask>(&t.value)) g.opened.push_back("ask " + std::to_string(a->ask));
      c.notify();
    });
  };
  kit::Node lines = kit::div().flex_col().gap(rems(0.5)).w(px(380)).flex_none()
                        .child(label("WORDS (PRE-EDIT)", p))
                        .child(field(input::view(words, w, {"words", 120.f}), p))
                        .child(label("SECRET (MASKED)", p))
                        .child(field(input::view(secret, w, {"secret"}), p))
                        .child(label("FILTER (PLACEHOLDER)", p))
                        .child(field(input::view(filter, w, {"filter"}), p))
                        .child(label("TERMINAL", p))
                        .child(screen(p));
  kit::Node texts = kit::div().flex_col().gap(rems(0.75)).flex_1()
                        .child(label("LETTER 7", p))
                        .child(kit::div().p(rems(0.75)).rounded(6).bg(p.surface)
                                   .child(sel::text_with_refs(7, letter, refs_of(letter), on_ref, selection)))
                        .child(label("WITH A COPY CONTROL", p))
                        .child(kit::div().p(rems(0.75)).rounded(6).bg(p.surface)
                                   .child(sel::text_with_code_copy(sel::key("gallery", "setup"),
                                                                   "Run this once:\n\n```sh\nshuntr yard init\n```",
                                                                   "shuntr yard init", selection)))
                        .child(label("VERBATIM", p))
                        .child(sel::verbatim(sel::key("gallery", "raw"), "# kept as typed, *marks* and all", selection));
  if (!opened.empty()) {
    std::string said = "followed:";
    for (const auto& o : opened) said += " " + o;
    texts.child(kit::text(said).with_id("followed").text_color(p.muted));
  }
  return kit::div().with_id("text gallery").size_full().flex_row().gap(rems(1.5)).p(rems(1.25)).bg(p.background)
      .text_color(p.text).child(std::move(lines)).child(std::move(texts));
}

}  // namespace text_gallery
