// Medians, each beside its plain counterpart:
// - a keystroke frame in a line of 20,000 characters wrapped at 640 points, beside a plain
//   kit::text redraw of the same text (goal under 4 ms);
// - a frame of the large sample's longest conversation as selectable letters with their
//   references in a virtual list, beside the same letters as kit::text (goal under 8 ms);
// - ansi::parse of 1 MiB with every character coloured, beside model::plain on the same
//   bytes (goal no slower than twice plain).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ansi/ansi.h"
#include "input/keys.h"
#include "input/line.h"
#include "input/view.h"
#include "kit/driver.h"
#include "markdown/markdown.h"
#include "model/text.h"
#include "select/text.h"
#include "support/sample.h"

namespace {

constexpr kit::Size WINDOW{960, 640};

void paint_frame(kit::Window& w, QImage& img) {
  w.request_redraw();
  w.draw();
  QPainter p(&img);
  w.paint(p);
  p.end();
  benchmark::DoNotOptimize(img.bits());
}

std::string long_text() {
  std::string t;
  while (t.size() < 20000) t += "the agent moved the bead to review and wrote a longer note about it. ";
  t.resize(20000);
  return t;
}

struct LineView {
  kit::Entity<input::Line> line;
  std::string plain;  // drawn as kit::text when not empty
  kit::Node render(kit::Window& w, kit::Context<LineView>&) {
    kit::Node box = kit::div().w(kit::px(640)).flex_col();
    if (!plain.empty()) {
      box.child(kit::text(plain));
    } else {
      box.child(input::view(line, w));
    }
    return kit::div().size_full().items_start().child(std::move(box));
  }
};

void BM_LineKeystrokeFrame(benchmark::State& state) {
  kit::Driver d;
  d.resize(WINDOW);
  input::bind_keys(d.app());
  auto line = input::Line::make(d.app());
  line.update([](input::Line& l, kit::Context<input::Line>& cx) { l.set_text(long_text(), cx); });
  d.open<LineView>([&](kit::Window&, kit::App& a) { return a.make_value(LineView{line, {}}); });
  auto& w = d.window();
  line.read().focus.focus(w);
  d.run_until_parked();
  QImage img(static_cast<int>(WINDOW.w), static_cast<int>(WINDOW.h), QImage::Format_ARGB32_Premultiplied);
  bool type = true;
  const auto a = *kit::Keystroke::parse("a");
  const auto back = *kit::Keystroke::parse("backspace");
  kit::Keystroke typed = a;
  typed.key_char = "a";
  w.key_down({typed, false});
  if (line.read().value().size() != 20001) state.SkipWithError("the keystroke did not reach the line");
  w.key_down({back, false});
  for (auto _ : state) {
    w.key_down({type ? typed : back, false});
    type = !type;
    paint_frame(w, img);
  }
  state.counters["chars"] = static_cast<double>(line.read().value().size());
  state.counters["rows"] = static_cast<double>(line.read().geometry->shaped->line_count());
}
BENCHMARK(BM_LineKeystrokeFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainTextRedrawOfTheLine(benchmark::State& state) {
  kit::Driver d;
  d.resize(WINDOW);
  auto line = input::Line::make(d.app());
  d.open<LineView>([&](kit::Window&, kit::App& a) { return a.make_value(LineView{line, long_text()}); });
  auto& w = d.window();
  QImage img(static_cast<int>(WINDOW.w), static_cast<int>(WINDOW.h), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) paint_frame(w, img);
}
BENCHMARK(BM_PlainTextRedrawOfTheLine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The large sample's longest conversation, with the references the model would find.
struct Letters {
  std::vector<api::Letter> letters;
  std::vector<std::vector<sel::RefSpan>> refs;
};

const Letters& longest() {
  static const Letters l = [] {
    auto yard = support::sample_yard(true);
    auto r = yard.records();
    if (!r.ok()) std::abort();
    Letters out;
    for (auto& [party, letters] : r->conversations)
      if (letters.size() > out.letters.size()) out.letters = letters;
    for (const auto& letter : out.letters) {
      std::vector<sel::RefSpan> spans;
      const auto blocks = markdown::blocks(letter.text);
      for (std::size_t i = 0; i < blocks.size(); ++i)
        for (const auto& ref : sel::refs(blocks[i].text))
          spans.push_back({sel::RefTarget{sel::RefTarget::Bead{ref.bead}}, i, ref.range});
      out.refs.push_back(std::move(spans));
    }
    return out;
  }();
  return l;
}

struct Thread {
  bool selectable = true;
  kit::ScrollHandle scroll;
  kit::Entity<sel::Selection> selection;
  kit::Node render(kit::Window&, kit::Context<Thread>&) {
    const Letters& l = longest();
    auto sel_ = selection;
    const bool rich = selectable;
    return kit::div().size_full().flex_col().child(
        kit::list(scroll, l.letters.size(), [&l, sel_, rich](std::size_t i) {
          const api::Letter& letter = l.letters[i];
          kit::Node body = rich ? sel::text_with_refs(letter.seq, letter.text, l.refs[i],
                                                      [](const sel::RefTarget&, kit::Window&, kit::App&) {}, sel_)
                                : kit::text(letter.text);
          return kit::div()
              .with_id("letter")
              .flex_col()
              .padding_x(kit::rems(1))
              .padding_y(kit::rems(0.5))
              .child(kit::text(letter.from + " · " + letter.at).text_size(kit::rems(0.75)))
              .child(std::move(body));
        }).grow());
  }
};

void thread_frame(benchmark::State& state, bool selectable) {
  kit::Driver d;
  d.resize(WINDOW);
  auto selection = sel::Selection::make(d.app());
  kit::Entity<Thread> view;
  d.open<Thread>([&](kit::Window&, kit::App& a) { return view = a.make_value(Thread{selectable, {}, selection}); });
  view.update([](Thread& t, kit::Context<Thread>& cx) {
    t.scroll.scroll_to_end();
    cx.notify();
  });
  d.run_until_parked();
  auto& w = d.window();
  QImage img(static_cast<int>(WINDOW.w), static_cast<int>(WINDOW.h), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) paint_frame(w, img);
  state.counters["letters"] = static_cast<double>(longest().letters.size());
}

void BM_ThreadFrameSelectableWithRefs(benchmark::State& state) { thread_frame(state, true); }
BENCHMARK(BM_ThreadFrameSelectableWithRefs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ThreadFramePlainText(benchmark::State& state) { thread_frame(state, false); }
BENCHMARK(BM_ThreadFramePlainText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 1 MiB of terminal output, every character in a colour of its own.
const std::string& coloured() {
  static const std::string s = [] {
    std::string t;
    const std::string words = "the build of cab-12 is green; tests passed\n";
    std::size_t k = 0;
    while (t.size() < (1u << 20)) {
      t += "\x1b[3" + std::to_string(k % 8) + "m";
      t += words[k % words.size()];
      ++k;
    }
    return t;
  }();
  return s;
}

void BM_AnsiParseColouredMiB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ansi::parse(coloured()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * coloured().size()));
}
BENCHMARK(BM_AnsiParseColouredMiB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainOfTheSameMiB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(model::plain(coloured()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * coloured().size()));
}
BENCHMARK(BM_PlainOfTheSameMiB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
