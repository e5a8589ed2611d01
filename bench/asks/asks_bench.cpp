// One frame (build, lay out, paint) at 960x640 of the decisions column of the large sample
// with its history open over at least 500 decided asks, beside a run card whose 20 carried
// texts are shown; and one keystroke in the history's filter to its redrawn frame. Goal: a
// median under 4 ms each, at 500 decided asks and at 5,000 and 50,000.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

#include "input/keys.h"
#include "kit/driver.h"
#include "kit/window.h"
#include "model_from_yard/support.h"
#include "support/sample.h"
#include "theme/palette.h"
#include "window/cabwright.h"
#include "../window/headless.h"

namespace {

using model::Model;
using window::Cabwright;
using S = model::Selected;

const support::SampleRecords& sample() { return model::test::large_records(); }

// The column beside the talk pane's cards, as the window lays them out.
kit::Node draw(Cabwright& c, kit::Window& win, Cabwright::Cx& cx) {
  const theme::Palette& p = theme::Palette::light();
  kit::Node talk = kit::div().flex_col().grow().gap(kit::px(8)).overflow_y_scroll().track_scroll(c.view.talk_scroll);
  if (c.shown_yard().model && c.shown_yard().model->selected) {
    if (const auto* d = c.shown_yard().model->selected->as<S::Decision>()) {
      if (auto detail = c.shown_yard().model->decision_detail(d->bead, c.now())) {
        for (const auto& a : detail->asks) talk.child(c.decision_card(*detail, a, p, win, cx));
      }
    }
  }
  kit::Node list = kit::div().w(kit::px(300)).flex_none().flex_col();
  if (c.shown_yard().model) list.child(c.list_decisions(*c.shown_yard().model, p, 32, cx));
  return kit::div().size_full().flex_row().bg(kit::rgb(0xfbfaf8)).child(std::move(list)).child(std::move(talk));
}

// A run ask carrying 20 texts, each a declaration of a few lines.
api::OpenAsk run_ask() {
  api::OpenAsk a;
  a.bead = "cw-bench";
  a.ask = 1;
  a.question = "May the yard install these sources?";
  a.asker = "drovr";
  a.since = "2026-12-27T11:00:00Z";
  a.run = api::Run{};
  a.run->argv = {"source", "install", "--all"};
  a.run->back = "shuntr source remove --all";
  for (int i = 0; i < 20; ++i) {
    api::RunSource s;
    s.name = "source-" + std::to_string(i);
    for (int k = 0; k < 12; ++k) s.text += "key_" + std::to_string(k) + " = \"value for the source\"\n";
    a.run->carried.push_back(std::move(s));
  }
  return a;
}

struct Column {
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<Cabwright> w;
  explicit Column(std::size_t decided) {
    // The line's own keys (backspace among them), as the program's entry installs them.
    input::bind_keys(driver->app());
    w = bench::open_unreached(*driver);
    w.update([decided](Cabwright& c, Cabwright::Cx& cx) {
      c.told(session::Update::Snapshot{std::make_unique<model::State>(
                 model::test::sample_state(sample(), sample().settings.operator_, 10000))},
             cx);
      c.change(cx, [decided](Model& m) {
        // At least `decided` decided asks: the sample's own, and more like them.
        const std::size_t have = m.decided.size();
        for (std::size_t i = 0; have > 0 && m.decided.size() < decided; ++i) {
          api::DecidedAsk more = m.decided[i % have];
          more.ask += 1000 + i;
          m.decided.push_back(std::move(more));
        }
        m.open_asks.insert(m.open_asks.begin(), run_ask());
        m.show_decided = true;
        m.toggle_texts("cw-bench", 1);
        return m.select(S::Decision{"cw-bench"});
      });
    });
    kit::Window& win = driver->window();
    win.set_root([ent = w, &win]() -> kit::Node {
      return ent.update([&](Cabwright& c, Cabwright::Cx& cx) { return draw(c, win, cx); });
    });
    win.request_redraw();
    driver->run_until_parked();
    // As "/" does: the column builds only the rows in view, so the filter is brought into
    // it before it takes the focus; a focus on a line not drawn hears no key.
    w.update([&win](Cabwright& c, Cabwright::Cx& cx) {
      c.set_mode(model::Mode::Decisions, cx);
      c.focus_filter(win, cx);
    });
    driver->run_until_parked();
  }
  void paint() { bench::paint(driver->window()); }
};

// At 500 decided asks, and at 10 and 100 times as many: the frame should cost what its
// shown rows cost, not what the history holds.
void BM_DecisionsColumnFrame(benchmark::State& state) {
  Column c(static_cast<std::size_t>(state.range(0)));
  state.counters["decided"] = static_cast<double>(c.w.read().shown_yard().model->decided.size());
  auto& win = c.driver->window();
  for (auto _ : state) {
    win.request_redraw();
    win.draw();
    c.paint();
  }
}
BENCHMARK(BM_DecisionsColumnFrame)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FilterKeystrokeFrame(benchmark::State& state) {
  Column c(static_cast<std::size_t>(state.range(0)));
  auto& win = c.driver->window();
  bool typed = false;
  std::size_t reached = 0;
  const std::uint64_t f0 = win.frames();
  for (auto _ : state) {
    // One keystroke each: a letter, then the backspace that takes it away again.
    if (typed) {
      c.driver->press("backspace");
    } else {
      c.driver->type("e");
    }
    typed = !typed;
    // The driver draws the frames the key asks for before it returns; one more drawn here
    // would be a frame no keystroke asked for.
    c.paint();
    state.PauseTiming();
    if (c.w.read().shown_yard().model->decided_filter == (typed ? "e" : "")) ++reached;
    state.ResumeTiming();
  }
  // The share of keystrokes that reached the filter: 1 when the benchmark times what it says.
  state.counters["reached"] = static_cast<double>(reached) / static_cast<double>(state.iterations());
  // The frames drawn for a keystroke: 1 when the line's change costs one frame.
  state.counters["frames"] = static_cast<double>(win.frames() - f0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FilterKeystrokeFrame)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
