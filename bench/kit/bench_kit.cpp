// One frame (build, lay out, paint) at 960x640: a virtual list of 10,000 rows of wrapped
// text scrolled to its middle, and 2,000 flex boxes with short texts; with the heap
// allocations of a frame where nothing changed: all of them, and the kit's alone, apart
// from what the view's own building makes (the aim for the kit's: none).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "allocations.h"
#include "kit/driver.h"

namespace {

// The allocations made by the views' own building since the start.
std::uint64_t built = 0;

using kit::div;
using kit::px;
using kit::rems;

struct Thread {
  kit::ScrollHandle scroll;
  kit::Node render(kit::Window&, kit::Context<Thread>&) {
    return bench::counted(built, [&] {
      return div().size_full().flex_col().bg(kit::rgb(0xfbfaf8)).child(
          kit::list(scroll, 10000, [](std::size_t i) { return bench::counted(built, [i] { return letter(i); }); })
              .grow());
    });
  }
  static kit::Node letter(std::size_t i) {
    std::string words = "Letter " + std::to_string(i) + ": ";
    for (std::size_t k = 0; k <= i % 5; ++k) words += "the agent moved the bead to review and wrote a longer note. ";
    return div()
        .with_id("letter")
        .flex_col()
        .padding_x(rems(1))
        .padding_y(rems(0.5))
        .child(kit::text("drovr · 14:0" + std::to_string(i % 10)).text_size(rems(0.75)).text_color(kit::rgb(0x6e727a)))
        .child(kit::text(std::move(words)).text_color(kit::rgb(0x22242a)));
  }
};

struct Boxes {
  kit::Node render(kit::Window&, kit::Context<Boxes>&) {
    return bench::counted(built, [] { return boxes(); });
  }
  static kit::Node boxes() {
    auto root = div().size_full().flex_row().flex_wrap().gap(px(2)).p(px(4)).bg(kit::rgb(0xfbfaf8));
    for (int i = 0; i < 2000; ++i) {
      root.child(div()
                     .with_id("box")
                     .flex_row()
                     .items_center()
                     .padding_x(px(4))
                     .padding_y(px(2))
                     .rounded(4)
                     .border(1)
                     .border_color(kit::rgb(0xd9d5ce))
                     .bg(i % 2 ? kit::rgb(0xf0eeea) : kit::rgb(0xe8e5df))
                     .child(kit::text("item " + std::to_string(i)).text_size(px(11))));
    }
    return root;
  }
};

template <class V>
void frame(benchmark::State& state, std::function<void(V&)> setup) {
  kit::Driver d;
  d.resize({960, 640});
  kit::Entity<V> view;
  d.open<V>([&](kit::Window&, kit::App& a) { return view = a.make_value(V{}); });
  view.update([&](V& v, kit::Context<V>& cx) {
    setup(v);
    cx.notify();
  });
  d.run_until_parked();
  auto& w = d.window();
  QImage img(960, 640, QImage::Format_ARGB32_Premultiplied);
  const std::uint64_t before = bench::allocations();
  const std::uint64_t built_before = built;
  for (auto _ : state) {
    w.request_redraw();
    w.draw();
    QPainter p(&img);
    w.paint(p);
    p.end();
    benchmark::DoNotOptimize(img.bits());
  }
  const auto made = static_cast<double>(bench::allocations() - before);
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = made / frames;
  state.counters["kit_allocs_per_frame"] = (made - static_cast<double>(built - built_before)) / frames;
}

void BM_VirtualListFrame(benchmark::State& state) {
  frame<Thread>(state, [](Thread& t) { t.scroll.scroll_to_item(5000); });
}
BENCHMARK(BM_VirtualListFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FlexBoxesFrame(benchmark::State& state) {
  frame<Boxes>(state, [](Boxes&) {});
}
BENCHMARK(BM_FlexBoxesFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
