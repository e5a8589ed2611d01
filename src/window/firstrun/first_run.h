// The first run: a view of its own that takes a machine with no yard to a running yard
// with a first piece of work, in eight steps. The window makes it when the operator asks
// to set a yard up here, draws it in place of the talk pane and drops it on `Ended`.
//
// Everything slow (finding, installing and checking programs, running shuntr) goes through
// one runner, `work`: one action at a time, never queued, its value applied on the UI
// thread, dropped when the view is gone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fetch/progress.h"
#include "input/line.h"
#include "kit/app.h"
#include "kit/element.h"
#include "kit/window.h"
#include "setup/doctor.h"
#include "setup/login.h"
#include "setup/reach.h"
#include "setup/shuntr.h"
#include "theme/palette.h"
#include "window/firstrun/means.h"

namespace window::firstrun {

enum class Step : std::uint8_t { Program, Needs, Terminal, Yard, Login, Start, Folder, Work };

// The step's title and the stage (1 to 5) it belongs to.
std::string_view title_of(Step s);
int stage_of(Step s);

// The first run is done or left; `name` is the agent whose conversation opens then.
struct Ended {
  std::optional<std::string> name;
};

struct FirstRun {
  using Cx = kit::Context<FirstRun>;

  Means means;
  std::filesystem::path home;  // the yard home: the usual socket's folder
  setup::Form form;
  std::string depot;
  std::optional<std::string> doing;  // the busy line, exactly while an action runs
  std::optional<std::string> said;   // the last failure sentence or note
  std::optional<setup::Shuntr> shuntr;
  std::optional<setup::Doctor> doctor;
  std::optional<setup::Reach> reach;
  std::optional<std::string> harness;
  std::optional<std::string> model;
  std::optional<std::string> page;
  std::optional<setup::Need> need;
  std::optional<setup::Login> login;
  kit::FocusHandle focus;
  std::optional<kit::Task<>> reader;
  kit::Entity<input::Line> your_name, yardmaster, model_id, about, code, folder, depot_name, branch, title, done_when;
  kit::WindowHandle window;
  std::size_t style = 0;
  bool had_yard = false;
  bool tell = true;
  Step step = Step::Program;
  // The step whose first control was given the focus when it showed.
  std::optional<Step> focused_step;
  // What the folder line held when its branch was asked for: an answer that comes after
  // the operator typed there fills nothing.
  std::string folder_asked;
  // The bead handed on before a later step failed, with the texts it was made from: the
  // same texts again only run what is left.
  struct Made {
    std::string depot, title, done_when, id;
    bool advanced = false;
  };
  std::optional<Made> made;

  // Built inside the entity's creation; starts the search for shuntr.
  static FirstRun make(Means means, const std::filesystem::path& socket, const std::string& operator_name,
                       kit::WindowHandle window, Cx& cx);
  kit::Node render(kit::Window& window, Cx& cx);

  // ---- Drawing pieces the step screens share ----
  std::vector<kit::Node> body(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node button(std::string id, std::string label, const theme::Palette& p) const;
  kit::Node typed(std::string label, const kit::Entity<input::Line>& line, kit::Window& window,
                  const theme::Palette& p) const;
  kit::Node foot(std::string id, std::string label, void (FirstRun::*action)(Cx&), const theme::Palette& p,
                 Cx& cx) const;
  static std::string offer_text(const setup::Offer& offer);
  std::optional<std::string> recommended(const std::string& harness) const;
  static std::string provider_text(const setup::Item& item);
  void open(const std::string& text, Cx& cx);

  // ---- The runner ----
  template <class Background, class Apply>
  void work(std::string text, Background background, Apply apply, Cx& cx);

  // ---- Finding, installing and checking programs ----
  void find(Cx& cx);
  void use_shuntr(std::filesystem::path program, Cx& cx);
  void install_shuntr(Cx& cx);
  void follow(std::string base, fetch::ProgressLines receiver, Cx& cx);
  void check(Cx& cx);
  void install(const std::string& program, Cx& cx);
  void add_line(Cx& cx);
  void past_programs(Cx& cx);

  // ---- The yard and the login ----
  void create(Cx& cx);
  void log_in(Cx& cx);
  void needed(setup::Need need, Cx& cx);
  void give_code(Cx& cx);
  void answer(std::function<util::Status<std::string>(setup::Login&)> give, Cx& cx);
  void confirm(bool yes, Cx& cx);
  void leave_login(Cx& cx);
  void logged_in(Cx& cx);

  // ---- Starting, the folder and the first bead ----
  void start(Cx& cx);
  void choose_folder(Cx& cx);
  void folder_is(const std::filesystem::path& folder, Cx& cx);
  void set_up(Cx& cx);
  void first_bead(Cx& cx);

  // ---- Ending ----
  // The leave button and Escape: the login ends first.
  void leave(Cx& cx);
  // "not now": the yardmaster's conversation opens, unless an action runs.
  void later(Cx& cx);

 private:
  void submitted(Cx& cx);
  std::vector<kit::Node> program_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::vector<kit::Node> needs_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::vector<kit::Node> terminal_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::vector<kit::Node> yard_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::vector<kit::Node> login_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::vector<kit::Node> start_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::vector<kit::Node> folder_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::vector<kit::Node> work_screen(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node item_row(const setup::Item& item, const theme::Palette& p, Cx& cx);
  bool installable(const setup::Item& item) const;
  void go_on(Cx& cx);
  std::string text_of(const kit::Entity<input::Line>& line) const;
};

}  // namespace window::firstrun

#include "window/firstrun/work.h"
