// The timetable's frames at 960x640 (build, lay out, paint) on the large sample yard: the
// Departures view of 2,000 generated rows, the Panel view, the line view of the largest
// depot, the "No line" view and a bead screen of 30 notes, beside the kit's frame of 2,000
// boxes in the same run; each view also at 10 and 100 times its size. Goals: under 4 ms each,
// at every size; `waiting_on_you` and `working_split` over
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
  for (auto _ : state) bench::frame(win);
}

// The central pane the selection asks for, drawn by the window state's own operations.
struct Pane {
  kit::Entity<Cabwright> cab;
  kit::Node render(kit::Window& win, kit::Context<Pane>&) {
    return cab.update([&](Cabwright& c, Cabwright::Cx& cx) {
      const theme::Palette& p = theme::Palette::light();
      kit::Node root = kit::div().size_full().flex_row();
      const Model& m = *c.shown_yard().model;
      root.child(kit::div().w(kit::px(240)).flex_none().flex_col().child(c.list_timetable(m, p, cx)));
      const Selected& s = *m.selected;
      if (s.is<Selected::Arrivals>()) root.child(c.talk_arrivals(m, p, win, cx));
      if (s.is<Selected::NoLine>()) root.child(c.talk_no_line(m, p, win, cx));
      if (const auto* l = s.as<Selected::Line>()) root.child(c.talk_line(m, l->name, p, win, cx));
      if (const auto* b = s.as<Selected::Bead>()) root.child(c.talk_bead(b->name, m, c.view.bead_scroll, p, win, cx));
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
      c.shown_yard().client.reset();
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

// A bead of `k` copies made of one: each copy its own bead, so that no two are one element.
api::FlowBead copy_of(const api::FlowBead& b, std::size_t k) {
  api::FlowBead c = b;
  if (k > 0) c.bead += "-" + std::to_string(k);
  return c;
}

// Every stage of the depot holds `times` as many beads, and its elsewhere as many.
void scale_depot(api::FlowDepot& d, std::size_t times) {
  auto scaled = [times](const std::vector<api::FlowBead>& beads) {
    std::vector<api::FlowBead> out;
    for (std::size_t k = 0; k < times; ++k)
      for (const api::FlowBead& b : beads) out.push_back(copy_of(b, k));
    return out;
  };
  for (api::Flow& f : d.flows)
    for (api::FlowStage& s : f.stages) s.beads = scaled(s.beads);
  d.elsewhere = scaled(d.elsewhere);
}

// The yard's depots `times` over, each copy its own line with its own beads.
void scale_depots(Model& m, std::size_t times) {
  const std::vector<api::FlowDepot> one = m.flows.depots;
  for (std::size_t k = 1; k < times; ++k) {
    for (api::FlowDepot d : one) {
      d.name += " " + std::to_string(k);
      for (api::Flow& f : d.flows)
        for (api::FlowStage& s : f.stages)
          for (api::FlowBead& b : s.beads) b = copy_of(b, k);
      for (api::FlowBead& b : d.elsewhere) b = copy_of(b, k);
      m.flows.depots.push_back(std::move(d));
    }
  }
}

std::size_t times(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// Each view at the large sample's size and at 10 and 100 times it.
void BM_Departures(benchmark::State& state) {
  Shown shown([&](Model& m) {
    std::vector<api::Arrival> rows;
    for (std::size_t i = 0; i < 2000 * times(state); ++i) {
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
BENCHMARK(BM_Departures)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Panel(benchmark::State& state) {
  Shown shown([&](Model& m) {
    scale_depots(m, times(state));
    m.selected = Selected::Arrivals{};
  });
  shown.frames(state);
}
BENCHMARK(BM_Panel)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LargestLine(benchmark::State& state) {
  std::size_t cards = 0;
  Shown shown([&](Model& m) {
    const std::string line = largest_depot(m);
    m.selected = Selected::Line{line};
    for (api::FlowDepot& d : m.flows.depots) {
      if (d.name != line) continue;
      scale_depot(d, times(state));
      cards += d.elsewhere.size();
      for (const api::Flow& f : d.flows)
        for (const api::FlowStage& s : f.stages) cards += s.beads.size();
    }
  });
  state.counters["cards"] = static_cast<double>(cards);
  shown.frames(state);
}
BENCHMARK(BM_LargestLine)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NoLine(benchmark::State& state) {
  std::size_t beads = 0;
  Shown shown([&](Model& m) {
    m.selected = Selected::NoLine{};
    std::vector<api::FlowBead> more;
    for (std::size_t k = 0; k < times(state); ++k)
      for (const api::FlowBead& b : m.flows.unassigned) more.push_back(copy_of(b, k));
    m.flows.unassigned = std::move(more);
    beads = m.flows.unassigned.size();
  });
  state.counters["beads"] = static_cast<double>(beads);
  shown.frames(state);
}
BENCHMARK(BM_NoLine)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
