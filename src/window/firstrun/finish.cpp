// The last stages: starting the yard, the folder to work in and the first bead.
#include <system_error>

#include "util/utf8.h"
#include "window/firstrun/first_run.h"

namespace window::firstrun {

namespace {

// The path as UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::string text_of_path(const std::filesystem::path& p) { return util::utf8::lossy(p.string()); }

bool folder_here(const std::string& text) {
  const std::filesystem::path p(text);
  std::error_code ec;
  return p.is_absolute() && std::filesystem::is_directory(p, ec);
}

void set_line(const kit::Entity<input::Line>& line, std::string text) {
  line.update([&](input::Line& l, kit::Context<input::Line>& cx) { l.set_text(std::move(text), cx); });
}

// The folder's branch, asked of git off the UI thread; filled in unless the operator has
// typed another folder since it was asked.
kit::Async<> branching(kit::App& app, kit::Weak<FirstRun> weak, std::filesystem::path at, std::string path,
                       std::string asked) {
  // Named, not a temporary inside the co_await: GCC 12 destroys such a temporary twice.
  auto ask = [at, path] { return setup::branch_of(at, path); };
  auto branch = co_await app.background().run(std::move(ask));
  weak.update([&](FirstRun& f, FirstRun::Cx& cx) {
    if (f.folder_asked != asked || f.folder.read().value() != asked) return;
    set_line(f.branch, branch.value_or(""));
    cx.notify();
  });
}

}  // namespace

void FirstRun::start(Cx& cx) {
  if (!shuntr) return;
  struct Started {
    util::Result<setup::Up> up;
    std::optional<std::string> name;
  };
  work(
      "starting the yard…",
      [s = *shuntr, had = had_yard] {
        Started started{s.up(), std::nullopt};
        if (started.up && started.up.value().up && had) {
          if (auto d = s.doctor(); d && d.value().state && d.value().state->yardmaster &&
                                   !d.value().state->yardmaster->name.empty())
            started.name = d.value().state->yardmaster->name;
        }
        return started;
      },
      [](FirstRun& f, Started started, Cx& cx) {
        if (!started.up) {
          f.said = std::move(started.up).error();
          return;
        }
        const setup::Up& up = started.up.value();
        if (!up.up) {
          std::string lines;
          for (const auto& t : setup::Up::troubles(up)) lines += (lines.empty() ? "" : "\n") + t;
          f.said = lines.empty() ? "The yard did not start, and shuntr did not say why." : lines;
          return;
        }
        if (f.had_yard) {
          f.form.yardmaster = started.name.value_or("yardmaster");
          cx.emit(Ended{f.form.yardmaster});
          return;
        }
        f.step = Step::Folder;
      },
      cx);
}

void FirstRun::choose_folder(Cx& cx) {
  if (!means.choose_folder) return;
  means.choose_folder(cx.app(), [weak = cx.weak()](std::optional<std::filesystem::path> chosen) {
    if (!chosen) return;
    weak.update([&](FirstRun& f, Cx& cx) { f.folder_is(*chosen, cx); });
  });
}

void FirstRun::folder_is(const std::filesystem::path& chosen, Cx& cx) {
  const std::string text = text_of_path(chosen);
  set_line(folder, text);
  set_line(depot_name, setup::depot_name(chosen));
  cx.notify();
  folder_asked = text;
  cx.spawn(branching(cx.app(), cx.weak(), chosen, shuntr ? shuntr->path : std::string(), text)).detach();
}

void FirstRun::set_up(Cx& cx) {
  if (!shuntr) return;
  const std::string where = text_of(folder);
  if (!folder_here(where)) {
    said = where.empty() ? "A folder is wanted: the one the work is in." : where + " is no folder on this machine.";
    cx.notify();
    return;
  }
  work(
      "setting the folder up…",
      [s = *shuntr, where, name = text_of(depot_name), typed = text_of(branch), harness = form.harness,
       who = form.operator_]() -> util::Result<std::string> {
        const std::filesystem::path at(where);
        setup::DepotFor d;
        d.name = name.empty() ? setup::depot_name(at) : name;
        d.folder = at;
        d.base = setup::base_branch(at, typed, s.path);
        d.harness = harness;
        d.operator_ = who;
        if (auto done = s.depot(d); !done) return util::err(std::move(done).error());
        return d.name;
      },
      [](FirstRun& f, util::Result<std::string> made, Cx&) {
        if (!made) {
          f.said = std::move(made).error();
          return;
        }
        f.depot = std::move(made).value();
        f.step = Step::Work;
      },
      cx);
}

void FirstRun::first_bead(Cx& cx) {
  if (!shuntr) return;
  const std::string what = text_of(title);
  const std::string until = text_of(done_when);
  if (what.empty()) {
    said = "The work wants a title: a line that says what is to be done.";
    cx.notify();
    return;
  }
  // A bead made by an earlier try that failed later is kept: the same texts again run
  // only the steps that failed, and make no second bead.
  Made was{depot, what, until, {}, false};
  if (made && made->depot == depot && made->title == what && made->done_when == until) was = *made;
  struct Handed {
    Made made;
    util::Status<std::string> done;
  };
  work(
      "handing the work to the yard…",
      [s = *shuntr, who = form.operator_, tell = tell, was]() mutable {
        Handed h{std::move(was), util::Done{}};
        if (h.made.id.empty()) {
          auto id = s.create_bead(h.made.depot, h.made.title, h.made.done_when);
          if (!id) return Handed{std::move(h.made), util::err(std::move(id).error())};
          h.made.id = std::move(id).value();
        }
        if (!h.made.advanced) {
          if (auto a = s.advance_bead(h.made.id); !a) return Handed{std::move(h.made), std::move(a)};
          h.made.advanced = true;
        }
        if (tell) h.done = s.subscribe(who, h.made.depot);
        return h;
      },
      [](FirstRun& f, Handed h, Cx& cx) {
        if (!h.made.id.empty()) f.made = h.made;
        if (!h.done) {
          f.said = std::move(h.done).error();
          return;
        }
        cx.emit(Ended{f.form.yardmaster});
      },
      cx);
}

}  // namespace window::firstrun
