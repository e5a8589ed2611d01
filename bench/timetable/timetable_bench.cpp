// The timetable's frames at 960x640 (build, lay out, paint) on the large sample yard: the
// Departures view of 2,000 generated rows, the Panel view, the line view of the largest
// depot, the "No line" view and a bead screen of 30 notes, beside the kit's frame of 2,000
// boxes in the same run. Goals: under 8 ms each; `waiting_on_you` and `working_split` over
// the large yard under 1 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>

#include "kit/driver.h"
#include "kit/window.h"
#include "model/timetable.h"
#include "model_from_yard/support.h"
#include "support/sample.h"
#include "theme/palette.h"
#include "window/cabwright.h"
#include "../window/headless.h"

namespace {

using model::Model;
using model::Selected;
using window::Cabwright;

const support::SampleRecords& sample() { return model::test::large_records(); }

// Frames of the window, drawn and painted anew each time.
void frames(kit::Window& win, benchmark::State& state) {
  QImage img(960, 640, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    win.request_redraw();
    win.draw();
    QPainter p(&img);
    win.paint(p);
    p.end();
    benchmark::DoNotOptimize(img.bits());
  }
}

// The central pane the selection asks for, drawn by the window state's own operations.
struct Pane {
  kit::Entity<Cabwright> cab;
  kit::Node render(kit::Window& win, kit::Context<Pane>&) {
    return cab.update([&](Cabwright& c, Cabwright::Cx& cx) {
      const theme::Palette& p = theme::Palette::light();
      kit::Node root = kit::div().size_full().flex_row();
      const Model& m = *c.model;
      root.child(kit::div().w(kit::px(240)).flex_none().flex_col().child(c.list_timetable(m, p, cx)));
      const Selected& s = *m.selected;
      if (s.is<Selected::Arrivals>()) root.child(c.talk_arrivals(m, p, win, cx));
      if (s.is<Selected::NoLine>()) root.child(c.talk_no_line(m, p, win, cx));
      if (const auto* l = s.as<Selected::Line>()) root.child(c.talk_line(m, l->name, p, win, cx));
      if (const auto* b = s.as<Selected::Bead>()) root.child(c.talk_bead(b->name, m, c.bead_scroll, p, win, cx));
      return root;
    });
  }
};

// The window with the large yard shown in the timetable mode. No thread and no client.
struct Shown {
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<Cabwright> w;

  explicit Shown(const std::function<void(Model&)>& setup) {
    bench::with_qt();
    const window::firstrun::Means means = bench::quiet_means();
    yard::Env env;
    env.socket = "/nonexistent/yard.sock";
    driver->resize({960, 640});
    driver->open<Pane>([&](kit::Window& win, kit::App& app) {
      w = Cabwright::watching(env, sample().settings.operator_, std::nullopt, win, app, means);
      return app.make_value(Pane{w});
    });
    w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      c.client.reset();
      c.told(session::Update::Snapshot{std::make_unique<model::State>(
                 model::test::sample_state(sample(), sample().settings.operator_, 10000))},
             cx);
      c.change(cx, [&](Model& m) {
        m.mode = model::Mode::Timetable;
        setup(m);
        return model::Effects{};
      });
    });
    driver->run_until_parked();
  }

  void frames(benchmark::State& state) { ::frames(driver->window(), state); }
};

// The depot with the most beads in its flows.
std::string largest_depot(const Model& m) {
  std::string best;
  std::size_t most = 0;
  for (const api::FlowDepot& d : m.flows.depots) {
    std::size_t n = d.elsewhere.size();
    for (const api::Flow& f : d.flows)
      for (const api::FlowStage& s : f.stages) n += s.beads.size();
    if (n > most) {
      most = n;
      best = d.name;
    }
  }
  return best;
}

void BM_Departures(benchmark::State& state) {
  Shown shown([](Model& m) {
    std::vector<api::Arrival> rows;
    for (std::size_t i = 0; i < 2000; ++i) {
      const api::FlowBead& b = *m.flow_beads()[i % m.flow_beads().size()];
      rows.push_back(api::Arrival{.bead = b.bead, .title = b.title, .platform = std::to_string(1 + i % 4),
                                  .line = "main", .expected = b.expected, .remark = b.remark, .tone = b.tone,
                                  .held_by = b.held_by});
    }
    m.arrivals = std::move(rows);
    m.departures = true;
    m.selected = Selected::Arrivals{};
  });
  shown.frames(state);
}
BENCHMARK(BM_Departures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Panel(benchmark::State& state) {
  Shown shown([](Model& m) { m.selected = Selected::Arrivals{}; });
  shown.frames(state);
}
BENCHMARK(BM_Panel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LargestLine(benchmark::State& state) {
  std::size_t cards = 0;
  Shown shown([&](Model& m) {
    const std::string line = largest_depot(m);
    m.selected = Selected::Line{line};
    for (const api::FlowDepot& d : m.flows.depots) {
      if (d.name != line) continue;
      cards += d.elsewhere.size();
      for (const api::Flow& f : d.flows)
        for (const api::FlowStage& s : f.stages) cards += s.beads.size();
    }
  });
  state.counters["cards"] = static_cast<double>(cards);
  shown.frames(state);
}
BENCHMARK(BM_LargestLine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NoLine(benchmark::State& state) {
  std::size_t beads = 0;
  Shown shown([&](Model& m) {
    m.selected = Selected::NoLine{};
    beads = m.flows.unassigned.size();
  });
  state.counters["beads"] = static_cast<double>(beads);
  shown.frames(state);
}
BENCHMARK(BM_NoLine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BeadScreen(benchmark::State& state) {
  Shown shown([](Model& m) {
    const api::FlowBead& b = *m.flow_beads()[5];
    api::Bead bead{.id = b.bead, .title = b.title, .body = "What this bead is for, in a paragraph or two.",
                   .stage = "doing", .labels = {"main", "ui"}};
    for (std::uint64_t n = 0; n < 30; ++n) {
      bead.notes.push_back(api::BeadNote{.seq = 30 - n, .author = "able", .text = "A note of some words, number " +
                                                                                  std::to_string(n) + ".",
                                         .at = "2026-12-27T10:00:00Z"});
    }
    m.beads[b.bead] = bead;
    m.selected = Selected::Bead{b.bead};
  });
  shown.frames(state);
}
BENCHMARK(BM_BeadScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The kit's frame of 2,000 boxes, as the kit's own benchmark draws it.
struct Boxes {
  kit::Node render(kit::Window&, kit::Context<Boxes>&) {
    auto root = kit::div().size_full().flex_row().flex_wrap().gap(kit::px(2)).p(kit::px(4)).bg(kit::rgb(0xfbfaf8));
    for (int i = 0; i < 2000; ++i) {
      root.child(kit::div().with_id("box").flex_row().items_center().padding_x(kit::px(4)).padding_y(kit::px(2))
                     .rounded(4).border(1).border_color(kit::rgb(0xd9d5ce))
                     .bg(i % 2 ? kit::rgb(0xf0eeea) : kit::rgb(0xe8e5df))
                     .child(kit::text("item " + std::to_string(i)).text_size(kit::px(11))));
    }
    return root;
  }
};

void BM_KitBoxes(benchmark::State& state) {
  bench::with_qt();
  kit::Driver d;
  d.resize({960, 640});
  d.open<Boxes>([&](kit::Window&, kit::App& a) { return a.make_value(Boxes{}); });
  frames(d.window(), state);
}
BENCHMARK(BM_KitBoxes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

const Model& large_model() {
  static const Model m = [] {
    return Model::of(model::test::sample_state(sample(), sample().settings.operator_, 10000), {});
  }();
  return m;
}

void BM_WaitingOnYou(benchmark::State& state) {
  const Model& m = large_model();
  state.counters["beads"] = static_cast<double>(m.flow_beads().size());
  for (auto _ : state) benchmark::DoNotOptimize(m.waiting_on_you());
}
BENCHMARK(BM_WaitingOnYou)->Unit(benchmark::kMicrosecond);

void BM_WorkingSplit(benchmark::State& state) {
  const Model& m = large_model();
  for (auto _ : state) benchmark::DoNotOptimize(m.working_split());
}
BENCHMARK(BM_WorkingSplit)->Unit(benchmark::kMicrosecond);

}  // namespace
