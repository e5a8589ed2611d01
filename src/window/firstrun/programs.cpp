// The first stage: finding or installing shuntr, what the yard needs, and the PATH line.
#include "kit/drain.h"
#include "window/firstrun/first_run.h"

namespace window::firstrun {

namespace {

// Progress lines as they come, while the view lives and the action's busy line stands.
kit::Async<> following(kit::Weak<FirstRun> weak, std::string base, fetch::ProgressLines receiver) {
  kit::Drain<std::string> lines(std::move(receiver));
  while (auto line = co_await lines.next()) {
    const bool alive = weak.update([&](FirstRun& f, FirstRun::Cx& cx) {
      if (!f.doing || !(f.doing->starts_with("fetching ") || f.doing->starts_with(base))) return;
      f.doing = base + " " + *line;
      cx.notify();
    });
    if (!alive) co_return;
  }
}

// The third piece of the address cut at every "/": the host of an https address.
std::string host_of(const std::string& url) {
  std::size_t at = 0;
  for (int slash = 0; slash < 2; ++slash) {
    at = url.find('/', at);
    if (at == std::string::npos) return {};
    ++at;
  }
  return url.substr(at, url.find('/', at) - at);
}

}  // namespace

void FirstRun::find(Cx& cx) {
  // The view starts with the search's busy line set; the runner takes it from there.
  doing.reset();
  work(
      "looking for shuntr…", [find = means.find] { return find(); },
      [](FirstRun& f, util::Result<fetch::InUse> found, Cx& cx) {
        if (!found) {
          f.said = std::move(found).error();
          return;
        }
        f.use_shuntr(found.value().program, cx);
        // After the check began, so the note stands under its busy line.
        f.said = found.value().note;
      },
      cx);
}

void FirstRun::use_shuntr(std::filesystem::path program, Cx& cx) {
  setup::Shuntr s;
  s.program = std::move(program);
  s.path = means.machine.path;
  s.home = home;
  shuntr = std::move(s);
  check(cx);
}

void FirstRun::install_shuntr(Cx& cx) {
  auto [progress, lines] = fetch::progress(1);
  work(
      "installing shuntr…",
      [install = means.install, progress = std::move(progress)]() mutable {
        auto answer = install(std::optional<fetch::Progress>(std::move(progress)));
        return answer;
      },
      [](FirstRun& f, util::Result<std::filesystem::path> installed, Cx& cx) {
        if (!installed) {
          f.said = std::move(installed).error();
          return;
        }
        f.use_shuntr(installed.value(), cx);
      },
      cx);
  // A refused install dropped its sending end already: following ends at once.
  follow("installing shuntr…", std::move(lines), cx);
}

void FirstRun::follow(std::string base, fetch::ProgressLines receiver, Cx& cx) {
  cx.spawn(following(cx.weak(), std::move(base), std::move(receiver))).detach();
}

void FirstRun::check(Cx& cx) {
  if (!shuntr) return;
  step = Step::Needs;
  cx.notify();
  struct Checked {
    setup::Shuntr shuntr;
    util::Result<setup::Doctor> doctor;
    std::optional<setup::Reach> reach;
  };
  work(
      "looking at what this machine has…",
      [s = *shuntr, machine = means.machine, real = means.real_machine]() mutable {
        auto doctor = s.needs();
        std::optional<setup::Reach> reach;
        if (doctor && real) reach = setup::reach(machine, s.program, doctor.value().machine);
        return Checked{std::move(s), std::move(doctor), std::move(reach)};
      },
      [](FirstRun& f, Checked checked, Cx&) {
        f.shuntr = std::move(checked.shuntr);
        f.reach = std::move(checked.reach);
        if (checked.doctor) {
          f.doctor = std::move(checked.doctor).value();
        } else {
          f.said = std::move(checked.doctor).error();
        }
      },
      cx);
}

bool FirstRun::installable(const setup::Item& item) const {
  return !item.found && item.fetch && means.real_machine && means.machine.home && means.machine.bin;
}

void FirstRun::install(const std::string& program, Cx& cx) {
  if (!shuntr || !doctor || !means.real_machine) return;
  const setup::Item* item = nullptr;
  for (const setup::Item& i : setup::Doctor::rows(*doctor)) {
    if (i.program == program) {
      item = &i;
      break;
    }
  }
  if (!item || !item->fetch || !means.machine.home || !means.machine.bin) return;
  const fetch::Wanted wanted = *item->fetch;
  auto [progress, lines] = fetch::progress(1);
  work(
      "fetching " + program + " " + wanted.version + " from " + host_of(wanted.url) + "…",
      [wanted, home = *means.machine.home, bin = *means.machine.bin, path = shuntr->path,
       progress = std::move(progress)]() mutable {
        return fetch::program_with_progress(wanted, home, bin, path, std::optional<fetch::Progress>(std::move(progress)));
      },
      [](FirstRun& f, util::Status<std::string> done, Cx& cx) {
        if (!done) {
          f.said = std::move(done).error();
          return;
        }
        f.check(cx);
      },
      cx);
  follow("installing " + program + "…", std::move(lines), cx);
}

void FirstRun::add_line(Cx& cx) {
  if (!reach) return;
  const std::string shown = reach->shown().value_or("");
  auto added = reach->add();
  if (!added) {
    said = std::move(added).error();
    cx.notify();
    return;
  }
  const std::string text = added.value() == setup::Reach::Added::Already
                               ? shown + " names ~/.local/bin on a PATH already, so nothing was added."
                               : "Added to " + shown + ". A terminal opened from now on finds " + reach->named() + ".";
  reach.reset();
  said.reset();
  past_programs(cx);
  said = said && !said->empty() ? text + "\n" + *said : text;
  cx.notify();
}

void FirstRun::past_programs(Cx& cx) {
  if (!doctor) return;
  if (doctor->yard) {
    had_yard = true;
    step = Step::Start;
    said = "This machine has a yard already, which is not running.";
    cx.notify();
    return;
  }
  harness.reset();
  model.reset();
  const setup::Items found = setup::Doctor::installed(*doctor);
  if (!found.empty()) {
    harness = found.front().get().harness.value_or("");
    model = recommended(*harness);
  }
  step = Step::Yard;
  said.reset();
  if (kit::Window* w = cx.app().window(window)) w->defer_focus(your_name.read().focus);
  cx.notify();
}

void FirstRun::go_on(Cx& cx) {
  if (!doctor || !setup::Doctor::ready(*doctor)) return;
  if (reach) {
    step = Step::Terminal;
    said.reset();
    cx.notify();
    return;
  }
  past_programs(cx);
}

}  // namespace window::firstrun
