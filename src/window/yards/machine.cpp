// Driving this machine's yard for the open entry: start, stop (with its question), start at
// login, and installing shuntr itself. One run at a time; a result for a yard the operator
// has left is dropped.
#include <utility>

#include "kit/channel.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/yards/background.h"

namespace window {

namespace {

using W = state::SwitchWork;

std::string joined(const std::vector<std::string>& lines, const char* by) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : by) + model::plain(l);
  return out;
}

// Marks the work, runs `run(shuntr)` in the background and applies its answer on the UI
// thread while the shown yard is the one it started for; a re-read follows.
template <class Run, class Apply>
void drive(Cabwright& w, Cabwright::Cx& cx, W work, setup::Shuntr sh, Run run, Apply apply) {
  w.switch_work = work;
  w.switch_running = true;
  const std::uint64_t generation = w.leave_count;
  cx.notify();
  yards::in_background(
      cx, [sh = std::move(sh), run = std::move(run)] { return run(sh); },
      [generation, apply = std::move(apply)](Cabwright& w, auto answer, Cabwright::Cx& cx) {
        // Only this run's result clears the mark, whatever reset the work meanwhile.
        w.switch_running = false;
        if (w.leave_count != generation) return;
        w.switch_work.reset();
        apply(w, std::move(answer), cx);
        w.refresh_switch(cx);
        cx.notify();
      });
}

bool busy(const Cabwright& w) { return w.switch_work.has_value() || w.switch_running; }

}  // namespace

void Cabwright::start_yard(Cx& cx) {
  auto sh = switch_shuntr();
  if (!sh || busy(*this)) return;
  start_failure.clear();
  switch_note.reset();
  drive(*this, cx, W::Starting, std::move(*sh), [](const setup::Shuntr& s) { return s.up(); },
        [](Cabwright& w, util::Result<setup::Up> up, Cx& cx) {
          if (!up) return w.notice(model::plain(up.error()), cx);
          if (up->up) return;
          w.start_failure = setup::Up::troubles(*up);
          for (auto& line : w.start_failure) line = model::plain(line);
          if (w.start_failure.empty()) w.start_failure = {"The yard did not start, and shuntr did not say why."};
        });
}

void Cabwright::stop_yard(Cx& cx) {
  auto sh = switch_shuntr();
  if (!sh || busy(*this) || stop_question) return;
  drive(*this, cx, W::AskingStop, std::move(*sh), [](const setup::Shuntr& s) { return s.down(false); },
        [](Cabwright& w, util::Result<setup::Down> down, Cx& cx) {
          if (!down) return w.notice(model::plain(down.error()), cx);
          if (down->confirm) {
            w.chat.forget_hover();
            w.stop_question = std::move(*down);
            return;
          }
          if (auto lines = setup::Down::troubles(*down); !lines.empty()) w.notice(joined(lines, "\n"), cx);
        });
}

void Cabwright::stop_confirmed(Cx& cx) {
  auto sh = switch_shuntr();
  if (!sh || busy(*this)) return;
  stop_question.reset();
  drive(*this, cx, W::Stopping, std::move(*sh), [](const setup::Shuntr& s) { return s.down(true); },
        [](Cabwright& w, util::Result<setup::Down> down, Cx& cx) {
          if (!down) return w.notice(model::plain(down.error()), cx);
          if (auto lines = setup::Down::troubles(*down); !lines.empty()) w.notice(joined(lines, "\n"), cx);
        });
}

void Cabwright::set_login(bool on, Cx& cx) {
  auto sh = switch_shuntr();
  if (!sh || busy(*this)) return;
  const bool now = shuntr_status && shuntr_status->daemon.service.installed &&
                   (shuntr_status->drovr_login_service.installed || !shuntr_status->drovr_login_service.foreign.empty());
  if (on == now) return;
  switch_note.reset();
  const bool answered = !shown_yard().trouble;
  drive(*this, cx, W::SettingLogin, std::move(*sh),
        [on](const setup::Shuntr& s) {
          return on ? state::LoginDid{s.up_login()} : state::LoginDid{s.daemon_uninstall()};
        },
        [answered](Cabwright& w, state::LoginDid did, Cx& cx) {
          if (auto* up = std::get_if<util::Result<setup::Up>>(&did.value)) {
            if (!*up) return w.notice(model::plain(up->error()), cx);
            std::vector<std::string> failed;
            for (const auto& unit : (*up)->login) {
              if (unit.error) failed.push_back(setup::LoginUnit::said(unit));
            }
            if (!failed.empty()) w.notice(joined(failed, "\n"), cx);
            return;
          }
          auto& gone = std::get<util::Result<setup::Uninstalled>>(did.value);
          if (!gone) return w.notice(model::plain(gone.error()), cx);
          if (!gone->removed) return w.notice("No login service was installed.", cx);
          // The unload stopped a yard that ran: it is started again.
          if (gone->unloaded && answered) w.start_yard(cx);
          w.notice(
              "The daemon's login service is removed. drovr's server still starts at login: its service is shared "
              "by every yard on this machine, and shuntr removes it only once the yard is stopped.",
              cx);
        });
}

void Cabwright::install_shuntr(Cx& cx) {
  if (busy(*this)) return;
  switch_work = W::Installing;
  switch_running = true;
  switch_note.reset();
  cx.notify();
  // One line at a time: the installer waits while the line before has not been taken.
  auto [lines, taken] = fetch::progress(1);
  auto [wake, woken] = kit::channel<int>();
  taken.on_ready([wake = std::move(wake)] { wake.send(0); });
  auto drain = [](fetch::ProgressLines lines, kit::Receiver<int> woken, kit::Weak<Cabwright> weak) -> kit::Async<> {
    while (co_await woken.recv()) {
      while (auto line = lines.try_recv()) {
        weak.update([&](Cabwright& w, Cx& cx) {
          if (w.switch_work != W::Installing) return;
          w.switch_note = model::plain(*line);
          cx.notify();
        });
      }
    }
  };
  installing = cx.spawn(drain(std::move(taken), std::move(woken), cx.weak()));
  yards::in_background(
      cx,
      [install = means.install, lines = std::move(lines)]() mutable -> util::Result<std::filesystem::path> {
        if (!install) return util::err(std::string("shuntr cannot be installed from this window."));
        auto result = install(std::move(lines));
        return result;
      },
      [](Cabwright& w, util::Result<std::filesystem::path> done, Cx& cx) {
        // The program belongs to the machine, not to a yard: no generation test.
        w.switch_running = false;
        w.switch_work.reset();
        w.installing.reset();
        if (!done) {
          w.switch_note = model::plain(done.error());
          cx.notify();
          return;
        }
        w.shuntr_program = done->native();
        w.switch_note.reset();
        w.refresh_switch(cx);
        cx.notify();
      });
}

}  // namespace window
