// The conversation screen at 960 by 640 on a made-up thread of 10,000 letters (markdown with
// bead references, a letter in 20 with reactions, one in 50 with a file, a day break every 25
// letters), each frame built, laid out and painted; beside it, in the same run, the kit's bare
// list of 10,000 rows. Goals: a frame at the thread's end, in its middle and with the pointer
// moving over its entries, each under 8 ms; one new letter from its event to its frame under
// 16 ms; the first frame after opening, reported. Memory: resident growth after opening and
// scrolling end to end under 64 MiB, and under 256 MiB with 500 letters each carrying a
// 1920 by 1080 PNG.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../window/headless.h"
#include "window/cabwright.h"
#include "window/rail/picture.h"

namespace {

using model::Model;
using window::Cabwright;

constexpr std::size_t LETTERS = 10000;
constexpr std::size_t PICTURED = 500;
constexpr std::size_t PER_DAY = 25;

const std::string& me() { return bench::large().settings.operator_; }

// The party with the most letters in the large sample: someone the operator can write to.
const std::string& party() {
  static const std::string p = [] {
    std::string best;
    std::size_t most = 0;
    for (const auto& [name, letters] : bench::large().conversations) {
      if (letters.size() > most) {
        most = letters.size();
        best = name;
      }
    }
    return best;
  }();
  return p;
}

// Midday of the day `back` days before 2026-12-27, and `minute` minutes past it.
std::string stamp(std::size_t back, std::size_t minute) {
  using namespace std::chrono;
  const year_month_day d{sys_days{year{2026} / December / 27} - days{static_cast<int>(back)}};
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02zu:%02zu:00Z", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), 8 + minute / 60, minute % 60);
  return out;
}

std::string hash_of(const char* kind, std::size_t i) {
  char out[64];
  std::snprintf(out, sizeof out, "%s%030zx", kind, i);
  return out;
}

// One 1920 by 1080 PNG, made once: a gradient with a fine grain in its low bits, so that it
// weighs some megabytes as a photograph does rather than compressing to nothing.
const std::string& big_png() {
  static const std::string bytes = [] {
    QImage img(1920, 1080, QImage::Format_RGB32);
    std::uint32_t grain = 1;
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        grain = grain * 1103515245u + 12345u;
        const int g = static_cast<int>((grain >> 16) & 0x0f);
        line[x] = qRgb((x * 239 / 1920) + g, (y * 239 / 1080) + (g ^ 5), (((x / 8) ^ (y / 8)) & 0xef) + (g ^ 9));
      }
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out.toStdString();
  }();
  return bytes;
}

// Letter i of `count`, oldest first; with `picture` it carries that image instead of the
// usual file.
api::Letter letter(std::size_t i, std::size_t count, bool picture) {
  api::Letter l;
  l.seq = i + 1;
  l.at = stamp((count - 1 - i) / PER_DAY, (i % PER_DAY) * 7);
  const bool mine = i % 3 == 0;
  l.from = mine ? me() : party();
  l.to = mine ? party() : me();
  l.read = true;
  l.text = "Moved **cw-" + std::to_string(100 + i % 900) + "** to review; see `cw-" + std::to_string(101 + i % 57) +
           "` and the [notes](https://example.com/n/" + std::to_string(i) + ").";
  if (i % 4 == 1) l.text += "\n\n- the tests are *green*\n- the build waits on cw-42\n- then the merge";
  if (i % 7 == 2) l.text += "\n\nA longer paragraph that wraps over the width of the thread so that the letter takes "
                            "more than one line, as agents' reports often do when they explain what changed and why.";
  if (i % 20 == 3) {
    l.reactions = {{me(), "👍"}, {party(), "🎉"}};
  }
  if (picture) {
    l.files.push_back(api::BlobRef{hash_of("aa", i), "image/png", big_png().size(), "shot.png", ""});
  } else if (i % 50 == 7) {
    l.files.push_back(api::BlobRef{hash_of("ff", i), "text/plain", 2048 + i, "notes.txt", ""});
  }
  return l;
}

std::vector<api::Letter> thread_of(std::size_t count, bool pictures) {
  std::vector<api::Letter> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(letter(i, count, pictures));
  return out;
}

// A thread of `count` letters, made once.
const std::vector<api::Letter>& long_thread(std::size_t count = LETTERS) {
  static std::map<std::size_t, std::vector<api::Letter>> made;
  auto it = made.find(count);
  if (it == made.end()) it = made.emplace(count, thread_of(count, false)).first;
  return it->second;
}

// The thread's size of a case run at 1,000, 10,000 and 100,000 letters.
std::size_t letters_of(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// Freed heap handed back first, so that what earlier cases left does not hide the growth.
double resident_mib() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The window on the large sample with nothing selected yet; `open` shows the conversation
// with these letters. No thread and no client: nothing is asked of a yard.
struct Talk {
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<Cabwright> w;

  Talk() {
    w = bench::open_unreached(*driver);
    w.update([](Cabwright& c, Cabwright::Cx& cx) {
      c.told(session::Update::Snapshot{std::make_unique<model::State>(bench::large_yard(10000))}, cx);
    });
    driver->run_until_parked();
  }
  void open(std::vector<api::Letter> letters) {
    w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      c.change(cx, [&](Model& m) {
        auto effects = m.select(model::Selected::Conversation{party()});
        auto more = m.conversation(party(), std::move(letters));
        effects.insert(effects.end(), more.begin(), more.end());
        return effects;
      });
    });
    driver->run_until_parked();
  }
  // One whole frame: build, layout and paint.
  void frame() { bench::frame(driver->window()); }
  kit::ScrollHandle& scroll() { return const_cast<Cabwright&>(w.read()).view.talk_scroll; }
  // Down the whole thread from its top, a screenful a frame; with `settle`, what the frame
  // set off is taken in before the next.
  std::size_t scroll_end_to_end(bool settle = false) {
    scroll().scroll_to_top();
    frame();
    std::size_t frames = 1;
    while (scroll().max_offset().y + scroll().offset().y > 1.0f) {
      const kit::Point at = scroll().offset();
      scroll().set_offset({at.x, at.y - 600});
      frame();
      if (settle) driver->run_until_parked();
      ++frames;
    }
    return frames;
  }
  void count(benchmark::State& state) {
    const Cabwright& c = w.read();
    state.counters["letters"] =
        static_cast<double>(c.shown_yard().model->letters(c.shown_yard().model->selected).size());
    state.counters["rows"] = static_cast<double>(c.view.talk_scroll.item_count());
  }
};

// ---- The conversation ----

void BM_ConversationFrameAtEnd(benchmark::State& state) {
  Talk talk;
  talk.open(long_thread(letters_of(state)));
  talk.scroll().scroll_to_end();
  talk.frame();
  for (auto _ : state) talk.frame();
  talk.count(state);
}
BENCHMARK(BM_ConversationFrameAtEnd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ConversationFrameInMiddle(benchmark::State& state) {
  Talk talk;
  talk.open(long_thread());
  talk.frame();
  talk.scroll().scroll_to_item(talk.scroll().item_count() / 2);
  talk.frame();
  for (auto _ : state) talk.frame();
  talk.count(state);
  state.counters["first_row"] = static_cast<double>(talk.scroll().first_visible().value_or(0));
}
BENCHMARK(BM_ConversationFrameInMiddle)->Unit(benchmark::kMillisecond);

// The pointer crosses the thread top to bottom and back, each move followed by a frame.
void BM_ConversationFramePointerMoving(benchmark::State& state) {
  Talk talk;
  talk.open(long_thread(letters_of(state)));
  talk.scroll().scroll_to_end();
  talk.frame();
  const kit::Rect pane = talk.scroll().viewport();
  float y = pane.y + 2;
  float step = 7;
  for (auto _ : state) {
    talk.driver->move_to({pane.x + pane.w / 2, y});
    talk.frame();
    y += step;
    if (y > pane.y + pane.h - 2 || y < pane.y + 2) step = -step;
  }
  talk.count(state);
}
BENCHMARK(BM_ConversationFramePointerMoving)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

double per_iteration_ms(const benchmark::State& state, std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
}

api::Event mail(std::uint64_t seq) {
  api::Event e;
  e.seq = seq;
  e.kind = "mail";
  e.at = "2026-12-27T11:59:00Z";
  e.actor = party();
  e.data = json::Value::object(
      {{"to", me()}, {"to_user", true}, {"text", "cw-101 is **done**; the branch waits on review."}});
  return e;
}

// A mail event through `told`, then the frame that shows it, at the thread's end.
void BM_ConversationNewLetterToFrame(benchmark::State& state) {
  Talk talk;
  talk.open(long_thread(letters_of(state)));
  talk.scroll().scroll_to_end();
  talk.frame();
  // Past every letter of the thread, so that each event is a new letter at its end.
  std::uint64_t seq = letters_of(state) + 10000;
  using Clock = std::chrono::steady_clock;
  Clock::duration told{}, framed{};
  for (auto _ : state) {
    api::Event e = mail(++seq);
    const auto t0 = Clock::now();
    talk.w.update([&](Cabwright& c, Cabwright::Cx& cx) { c.told(session::Update::Event{std::move(e)}, cx); });
    talk.driver->run_until_parked();
    const auto t1 = Clock::now();
    talk.frame();
    told += t1 - t0;
    framed += Clock::now() - t1;
  }
  // Where the time goes: the event taken in (with what it sets off), and the frame after it.
  state.counters["told_ms"] = per_iteration_ms(state, told);
  state.counters["frame_ms"] = per_iteration_ms(state, framed);
  talk.count(state);
}
BENCHMARK(BM_ConversationNewLetterToFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// From selecting the conversation, its 10,000 letters read in, to its first frame, in a
// window that had not shown it before.
void BM_ConversationFirstFrame(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration opened{}, framed{};
  std::unique_ptr<Talk> talk;
  for (auto _ : state) {
    state.PauseTiming();
    talk.reset();
    talk = std::make_unique<Talk>();
    std::vector<api::Letter> letters = long_thread();
    talk->frame();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    talk->open(std::move(letters));
    const auto t1 = Clock::now();
    talk->frame();
    opened += t1 - t0;
    framed += Clock::now() - t1;
  }
  state.counters["open_ms"] = per_iteration_ms(state, opened);
  state.counters["frame_ms"] = per_iteration_ms(state, framed);
  if (talk) talk->count(state);
}
BENCHMARK(BM_ConversationFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Memory ----

void BM_ResidentOpenAndScroll(benchmark::State& state) {
  for (auto _ : state) {
    Talk talk;
    talk.frame();
    const double before = resident_mib();
    talk.open(long_thread());
    talk.frame();
    const double opened = resident_mib();
    const std::size_t frames = talk.scroll_end_to_end();
    const double after = resident_mib();
    state.counters["opened_MiB"] = opened - before;
    state.counters["growth_MiB"] = after - before;
    state.counters["frames"] = static_cast<double>(frames);
    talk.count(state);
  }
}
BENCHMARK(BM_ResidentOpenAndScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every letter's picture read as the window takes a read: each its own copy of the bytes,
// decoded to a preview, kept within the window's budgets.
void read_pictures(Cabwright& c) {
  for (const std::string& id : c.shown_yard().model->images()) {
    using R = util::Result<std::optional<std::string>, api::Error>;
    c.keep_picture(id, window::rail::Picture::of(id, R(std::optional<std::string>(big_png())),
                                                 static_cast<int>(window::rail::PREVIEW_HEIGHT)));
  }
}

void BM_ResidentPictures(benchmark::State& state) {
  const std::size_t png = big_png().size();
  for (auto _ : state) {
    Talk talk;
    talk.frame();
    const double before = resident_mib();
    talk.open(thread_of(PICTURED, true));
    talk.w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      read_pictures(c);
      cx.notify();
    });
    talk.driver->run_until_parked();
    talk.frame();
    const double opened = resident_mib();
    // Between frames the window takes what its background jobs hand back, as its loop does.
    const std::size_t frames = talk.scroll_end_to_end(true);
    const double after = resident_mib();
    std::size_t shown = 0, decoded = 0;
    double previews = 0, kept = 0, pngs = 0;
    for (const auto& [id, p] : talk.w.read().chat.picture_cache) {
      const auto* s = std::get_if<window::rail::Picture::Shown>(&p.value);
      if (!s) continue;
      ++shown;
      if (s->bytes) kept += static_cast<double>(s->bytes->size());
      if (s->preview) pngs += static_cast<double>(s->preview->size());
      if (!s->image) continue;
      ++decoded;
      previews += static_cast<double>(s->image->size().w) * static_cast<double>(s->image->size().h) * 4;
    }
    // What the growth is made of: the decoded previews, the previews kept as PNG while let
    // go, and the bytes kept for the overlay.
    state.counters["previews_MiB"] = previews / (1024.0 * 1024.0);
    state.counters["decoded"] = static_cast<double>(decoded);
    state.counters["png_previews_MiB"] = pngs / (1024.0 * 1024.0);
    state.counters["kept_MiB"] = kept / (1024.0 * 1024.0);
    state.counters["pictures"] = static_cast<double>(shown);
    state.counters["png_KiB"] = static_cast<double>(png) / 1024.0;
    state.counters["opened_MiB"] = opened - before;
    state.counters["growth_MiB"] = after - before;
    state.counters["frames"] = static_cast<double>(frames);
    talk.count(state);
  }
}
BENCHMARK(BM_ResidentPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The kit's bare list of 10,000 rows, for comparison ----

struct List {
  kit::ScrollHandle scroll;
  kit::Node render(kit::Window&, kit::Context<List>&) {
    return kit::div().size_full().flex_col().bg(kit::rgb(0xfbfaf8)).child(
        kit::list(scroll, 10000, [](std::size_t i) {
          std::string words = "Letter " + std::to_string(i) + ": ";
          for (std::size_t k = 0; k <= i % 5; ++k) words += "the agent moved the bead to review and wrote a longer note. ";
          return kit::div()
              .with_id("letter")
              .flex_col()
              .padding_x(kit::rems(1))
              .padding_y(kit::rems(0.5))
              .child(kit::text("drovr · 14:0" + std::to_string(i % 10)).text_size(kit::rems(0.75)).text_color(kit::rgb(0x6e727a)))
              .child(kit::text(std::move(words)).text_color(kit::rgb(0x22242a)));
        }).grow());
  }
};

void list_frames(benchmark::State& state, bool middle) {
  bench::with_qt();
  kit::Driver d;
  d.resize({960, 640});
  kit::Entity<List> view;
  d.open<List>([&](kit::Window&, kit::App& a) { return view = a.make_value(List{}); });
  d.run_until_parked();
  auto& w = d.window();
  w.draw();
  view.update([&](List& l, kit::Context<List>& cx) {
    if (middle) {
      l.scroll.scroll_to_item(5000);
    } else {
      l.scroll.scroll_to_end();
    }
    cx.notify();
  });
  d.run_until_parked();
  QImage canvas(960, 640, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    w.request_redraw();
    w.draw();
    QPainter p(&canvas);
    w.paint(p);
    p.end();
    benchmark::DoNotOptimize(canvas.bits());
  }
}

void BM_KitListFrameAtEnd(benchmark::State& state) { list_frames(state, false); }
BENCHMARK(BM_KitListFrameAtEnd)->Unit(benchmark::kMillisecond);

void BM_KitListFrameInMiddle(benchmark::State& state) { list_frames(state, true); }
BENCHMARK(BM_KitListFrameInMiddle)->Unit(benchmark::kMillisecond);

}  // namespace
