// The main window's one state object: the shown yard and every held one, the settings,
// the input lines, the reading state of the panes and the notification burst. Its
// features are its operations, grouped by feature under src/window/<feature>/; all of them
// run on the UI thread.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/client.h"
#include "draft/drafts.h"
#include "input/line.h"
#include "kit/channel.h"
#include "kit/app.h"
#include "kit/element.h"
#include "model/model.h"
#include "notify/notify.h"
#include "select/selection.h"
#include "session/follow_control.h"
#include "session/update.h"
#include "settings/settings.h"
#include "setup/answers.h"
#include "setup/shuntr.h"
#include "theme/palette.h"
#include "tray/said.h"
#include "window/app/actions.h"
#include "window/ask/texts.h"
#include "window/chrome/writer.h"
#include "window/decide/deciding.h"
#include "window/frame/pane.h"
#include "window/firstrun/means.h"
#include "window/frame/overlays.h"
#include "window/nav/reading_view.h"
#include "window/rail/picture.h"
#include "window/talk/talk_state.h"
#include "window/talk/thread.h"
#include "window/bead/heard.h"
#include "api/address.h"
#include "window/rail/probe.h"
#include "window/settings/panel_state.h"
#include "window/settings/words.h"
#include "window/state/place.h"
#include "window/state/reading.h"
#include "window/state/views.h"
#include "window/state/yard.h"
#include "yard/env.h"

namespace kit {
class Window;
}
namespace window::firstrun {
struct FirstRun;
struct Ended;
}  // namespace window::firstrun
namespace audio {
class Devices;
}
namespace window::list {
struct Kept;
struct DecidedRows;
struct YardRows;
}  // namespace window::list

namespace window {

// What the shown-yard cycle notes before its step.
struct Before {
  std::size_t floor = 2;
  std::optional<model::Selected> selection;
  kit::Point offset;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> span;
  std::size_t yard_size = 0;
  std::size_t delivered = 0;
};

struct Cabwright {
  using Cx = kit::Context<Cabwright>;

  // ---- The open yards ----
  std::string login;
  yard::Env env;
  // Every open yard under its name; the shown one is `yard_name`'s.
  std::string yard_name;
  std::map<std::string, state::Yard> open_yards;
  // The shown yard; an empty one is made when none is open under the shown name.
  state::Yard& shown_yard() { return open_yards[yard_name]; }
  const state::Yard& shown_yard() const;
  // An open yard other than the shown one; none for the shown name or a yard not open.
  state::Yard* held(const std::string& name);
  const state::Yard* held(const std::string& name) const;
  std::map<std::string, std::string> status_words;
  std::optional<std::string> notice_before_model;
  std::uint64_t keys_given = 0;
  std::uint64_t leave_count = 0;
  std::chrono::nanoseconds follow_ceiling = std::chrono::seconds(60);
  std::chrono::nanoseconds follow_base = std::chrono::seconds(3);
  // The reads on their way, of every open yard.
  state::Reading reading;

  // ---- Settings and the application's shell ----
  settings::Settings settings;
  std::optional<std::filesystem::path> settings_file;
  std::optional<std::string> settings_error;
  std::unique_ptr<notify::System> notifier;
  // None until the service answers.
  std::optional<notify::Permission> permission;
  std::optional<kit::Task<>> heeding;
  notify::Burst burst;
  std::uint64_t burst_generation = 0;
  // Old name to new of each renamed yard: notifications shown before a rename still name
  // the yard as it was.
  std::map<std::string, std::string> renamed;
  std::optional<kit::Task<>> heeding_tray;
  firstrun::Means means;
  kit::WindowHandle window_handle;
  bool active = false;
  std::uint64_t badge_count = 0;
  // The tray item is on screen where a tray host shows it: only then may closing hide.
  bool tray_shown = false;
  // The program's icon, decoded once, on first use: it is a large image and nothing drawn
  // at start shows it.
  std::shared_ptr<const kit::Image> icon;
  const kit::Image* program_icon();

  // ---- The input lines ----
  kit::Entity<input::Line> words;
  kit::Entity<input::Line> add_name, add_socket, add_address, add_edge_yard, add_code, add_email, add_password;
  kit::Entity<input::Line> view_line, run_line, voice_key_line, agents_note;
  std::optional<model::AskKey> declining;

  // ---- Focus, selection and reading ----
  kit::Entity<sel::Selection> selection;
  kit::FocusHandle focus, banner_focus;
  // The scroll handles, the talk pane's pin and the kept places on their way back
  // (window/nav/reading_view.h).
  ReadingView view;
  // The bead open in the drawer beside the conversation.
  std::optional<std::string> drawer_bead;

  // ---- Drafts (what is kept per ask and place is in each yard's entry) ----
  draft::Drafts drafts;
  std::optional<model::Selected> wanted;

  // ---- Yards and the switcher ----
  std::optional<state::Adding> adding;
  bool answered_while_adding = false;
  std::vector<std::string> start_failure;
  // The open "Stop the yard?" question: the stop's answer that asks to confirm.
  std::optional<setup::Down> stop_question;
  bool settings_open = false;
  bool away_details = false;
  std::optional<state::Talk> voice_talk;

  Cabwright() = default;
  // Built before any yard is opened: the one move into the entity moves no live thread.
  Cabwright(Cabwright&&) = default;
  Cabwright& operator=(Cabwright&&) = delete;
  // Stops every open yard's thread before anything it serves is dropped.
  ~Cabwright();

  // ---- Construction ----
  static kit::Entity<Cabwright> watching(yard::Env env, std::string login,
                                         std::optional<std::filesystem::path> settings_file, kit::Window& window,
                                         kit::App& app, firstrun::Means means);
  kit::Node render(kit::Window& window, Cx& cx);

  // ---- The change cycle ----
  // A step is any callable (model::Model&) -> model::Effects, taken by value.
  template <class Step>
  void change(Cx& cx, Step step);
  template <class Step>
  void change_in(std::uint64_t yard_key, Cx& cx, Step step);
  template <class Step>
  bool fresh_in(std::uint64_t yard_key, model::Read read, std::uint64_t stamp, Cx& cx, Step step);

  // ---- The effects runner ----
  void run_in(std::uint64_t yard_key, model::Effects effects, Cx& cx);
  // call(const api::Client&, const std::string& user) -> T runs off the UI thread;
  // result(Cabwright&, std::uint64_t key, T, Cx&) runs on it.
  template <class Call, class Result>
  void ask_in(std::uint64_t yard_key, Cx& cx, Call call, Result result);
  // The shown yard's form: result(Cabwright&, T, Cx&) runs only while it is still shown.
  template <class Call, class Result>
  void ask(Cx& cx, Call call, Result result);

  // ---- Following ----
  state::Yard begin(const std::string& name, std::optional<settings::Yard> entry, util::Result<api::Client> opened,
                    Cx& cx);
  void told_of(std::uint64_t yard_key, session::Update update, Cx& cx);
  void told(session::Update update, Cx& cx);

  // ---- Notices, news and notifications ----
  void notice(std::string text, Cx& cx);
  void notice_in(std::uint64_t yard_key, std::string text, Cx& cx);
  bool read_failed_in(std::uint64_t yard_key, model::Read read, std::uint64_t stamp, bool retry, Cx& cx);
  void news(Cx& cx);
  void tell(const std::string& yard, std::vector<model::News> items, bool in_front, Cx& cx);
  void unsent(const std::string& yard, const std::string& place, const std::string& recipient, rail::Unsent u,
              Cx& cx);

  // ---- Yards ----
  // Opens the listed yards not open yet, each yard not to stay open anew, and shows the
  // chosen one; gives what the yards it closed kept (typed words, files, place), by name.
  std::map<std::string, state::Yard> reopen_anew(std::optional<std::string> select, Cx& cx);
  // The shown yard is left for `next`; it stays open, held, when kept, and is given back
  // otherwise.
  state::Yard leave_yard(const std::string& next, bool keep, Cx& cx);
  void yard_removed(const std::string& name, Cx& cx);
  // The shown yard cannot be reached now but its last state stays on view.
  bool reconnecting() const;
  // The away view stands in place of the yard.
  bool away() const;

  // ---- Navigation and the words line ----
  void set(settings::Settings next, Cx& cx);
  bool at_bottom() const;
  void keep_place(std::uint64_t rows_above, std::size_t floor);
  // What each item of the talk pane's list stands for, for the row shown.
  std::vector<state::Mark> talk_marks();
  // The talk pane's place in the row shown, as of the last layout; none at the newest.
  std::optional<state::Spot> talk_spot();
  // Asks for the kept place of a yard coming back on `selected`: the list column's, and the
  // board's or the talk pane's when the row is the one that was left.
  void want_place(const std::optional<model::Selected>& selected, const state::Place& place, model::Mode mode);
  // Brings the talk pane back to the kept place once its row has lines to show.
  void give_back_spot();
  void turned(const std::optional<model::Selected>& before, Cx& cx);
  void keep_typed(const std::optional<model::Selected>& row);
  std::string typed_for(const std::optional<model::Selected>& row);

  // ---- Application-level actions ----
  // A plain operation on the window state, given the window and the state's context.
  using AppHandler = std::function<void(Cabwright&, kit::Window&, Cx&)>;
  // Registers a listener of A for the rest of the application's life. It holds only the
  // window's handle and a weak handle to its state, and runs the handler after the update
  // that dispatched the action, while both still exist.
  template <class A>
  static void on_app_action(kit::App& app, kit::WindowHandle window, kit::Weak<Cabwright> weak, AppHandler handler);
  // One deferred step of such a listener.
  static void defer_app_step(kit::App& app, kit::WindowHandle window, kit::Weak<Cabwright> weak,
                             const AppHandler& handler);
  void larger(kit::Window& window, Cx& cx);
  void smaller(kit::Window& window, Cx& cx);
  void usual_size(kit::Window& window, Cx& cx);
  void next_look(kit::Window& window, Cx& cx);
  // The n-th listed yard's key.
  void to_yard(std::size_t n, kit::Window& window, Cx& cx);

  // ---- The tasks that take the platform's answers, on the UI thread ----
  // The permission's answers, stored and drawn.
  static kit::Async<> ask_permission(kit::Receiver<notify::Permission> answers, kit::Weak<Cabwright> weak);
  // Clicked notifications, each brought forward in the order clicked.
  static kit::Async<> heed(kit::Receiver<notify::Click> clicks, kit::Weak<Cabwright> weak);
  // Choices of the menu-bar item's menu.
  static kit::Async<> heed_tray(kit::Receiver<tray::Chosen> choices, kit::Weak<Cabwright> weak);
  // Asks the notification service for permission and takes its answer.
  void request_permission(Cx& cx);

  // ---- Deciding asks, pairing and drafts ----
  // The deciding lines, the asks on their way, the owner's confirmation and the phone
  // pairing under way (window/decide/deciding.h).
  Deciding decisions;

  // What the shown ask is and asks for; none without a model or a shown ask.
  std::optional<model::AskKey> shown_ask() const;
  std::optional<api::Run> approvable() const;
  std::optional<api::Setup> setup_approvable() const;
  // The account names asked for (missing, else account) and the pack.
  std::optional<std::pair<std::vector<std::string>, std::string>> setup_account() const;
  std::optional<api::Secret> giving() const;
  bool deciding(const std::string& bead, std::uint64_t ask) const;

  // Enter on the shown ask, and its roads.
  void decide(Cx& cx);
  void send_answer(const std::string& bead, std::uint64_t ask, std::uint64_t option, std::string words, Cx& cx);
  void send_answer_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, std::uint64_t option,
                      std::string words, bool weighed, const std::string& yard_of, std::uint64_t turn, Cx& cx);
  // True when the words went back into the words line, false when kept for the ask.
  bool words_back(const std::pair<std::string, std::uint64_t>& turn, const model::AskKey& ask, std::string text,
                  Cx& cx);

  // Confirmation: `ask::Plain`, `ask::Unlock` (the owner confirms), `ask::TypeBack` (the
  // number typed back) or `ask::Elsewhere`.
  std::uint8_t card_approval(const std::string& bead, std::uint64_t ask) const;
  bool typeback_ok(std::uint64_t ask) const;
  using Confirmed = std::function<void(Cabwright&, bool, Cx&)>;
  void unlock_then(std::uint64_t yard_key, std::string reason, Cx& cx, Confirmed step);
  void clear_approving_in(std::uint64_t yard_key);
  void refused_in(std::uint64_t yard_key, const model::AskKey& ask, std::string text, Cx& cx);

  // Approvals of runs and setups.
  void approve(Cx& cx);
  void send_approve_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, bool weighed, Cx& cx);
  void approve_setup(const std::string& bead, std::uint64_t ask, Cx& cx);
  void send_approve_setup_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, std::uint64_t option,
                             std::optional<api::Values> values, std::optional<std::string> account, api::Setup setup,
                             bool weighed, Cx& cx);

  // Secrets and a setup's account.
  void take_account_for(const std::string& bead, std::uint64_t ask, const std::string& account, Cx& cx);
  void send_give_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, api::Values gift,
                    bool weighed, Cx& cx);

  // Putting aside, declining, notes.
  void later_now(Cx& cx);
  // The words taken from the line come back when the yard refuses.
  void send_later(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, std::string text, Cx& cx);
  void decline_now(Cx& cx);
  void send_decline(const std::string& bead, std::uint64_t ask, std::string words, Cx& cx);
  void send_note(const std::string& bead, std::uint64_t ask, std::string words, Cx& cx);
  void note_back(const std::string& yard_of, std::uint64_t turn, const model::AskKey& ask, rail::Unsent unsent,
                 Cx& cx);
  // The files dropped on an ask's card in the shown yard (the card draws them).
  const std::vector<draft::Attachment>& card_files(const std::string& bead, std::uint64_t ask) const;
  std::uint64_t attach_file(const std::string& bead, std::uint64_t ask, draft::Found found, Cx& cx);
  // The card's road of a drop (`dropped`, called by the frame).
  void dropped_on_card(const model::AskKey& ask, std::vector<std::string> paths, Cx& cx);

  // Phone pairing and teammates.
  void close_phone_pairing(Cx& cx);
  // The form of the pairing card (`pairing_open`, drawn by the central pane).
  kit::Node pairing_form(const theme::Palette& p, kit::Window& window, Cx& cx);
  void remove_teammate(const std::string& name, Cx& cx);

  // ---- The settings panel ----
  // (its open flag, `settings_open`, stands with the yards above)
  // The panel's own state (window/settings/panel_state.h).
  SettingsPanel settings_panel;

  void pick_section(settings::Section section, Cx& cx);
  kit::Node talk_yards(const theme::Palette& p, Cx& cx);
  kit::Node view_setting(const theme::Palette& p, Cx& cx);
  kit::Node run_setting(const theme::Palette& p, Cx& cx);
  // The settings entry of the open yard; none for the environment's yard or a name no
  // longer listed.
  std::optional<settings::Yard> open_entry() const;
  std::optional<std::string> entry_view(const settings::Yard& entry) const;
  // The web-view address in effect for the open yard: its entry's own, else the usual one.
  std::optional<std::string> view_address() const;
  void view_retry(rail::Probe probe, Cx& cx);
  void run_retry(rail::Probe probe, Cx& cx);
  std::optional<bool> view_up_now() const;
  std::optional<bool> run_up_now() const;
  std::optional<api::Address> run_address() const;
  std::string run_asked() const;
  std::string run_usual() const;
  void usual_view(Cx& cx);
  void usual_run(Cx& cx);
  // The address lines aimed at the shown yard, their messages cleared (on reopening).
  void retarget_addresses(Cx& cx);
  void voice_on(bool on, Cx& cx);
  void read_agents(Cx& cx);
  void agents_retry(Cx& cx);
  void telemetry_turn(bool on, Cx& cx);
  void telemetry_retry(Cx& cx);
  void telemetry_copy(Cx& cx);
  // Back to rest: no switch request, message or copied id.
  void reset_telemetry();
  // Whether the telemetry section is offered: a model, its operator, the switch there.
  bool telemetry_offered() const;
  settings::Section shown_section() const;
  // ---- Keys, modes, selection, the Escape chain and the list pane ----
  // The settings file's one writer, made at the first write, and the task that takes its
  // outcomes into `settings_error`.
  std::unique_ptr<SettingsWriter> writer;
  std::optional<kit::Task<>> saving;
  void save(const settings::Settings& doc, Cx& cx);
  // Modes and selection; the mode and the row are set through `set_mode` and `select`.
  void step(std::int64_t by, kit::Window& window, Cx& cx);
  // The words line after a move to a conversation, the window's own focus otherwise.
  void focus_after_move(kit::Window& window);
  // The card shown, its choices and its bead text.
  std::optional<model::AskKey> card() const;
  void choice(std::int64_t by, Cx& cx);
  void pick(std::uint64_t option, Cx& cx);
  void expand(Cx& cx);
  void toggle_quiet(Cx& cx);
  void decline(Cx& cx);
  void ask_about(kit::Window& window, Cx& cx);
  void route_decide(kit::Window& window, Cx& cx);
  // Notices and put-aside asks.
  void dismiss(Cx& cx);
  // The Escape chain: one thing undone per press.
  void leave(kit::Window& window, Cx& cx);
  bool leave_layer(kit::Window& window, Cx& cx);
  // The secret values typed so far, and the secret line, forgotten.
  void forget_typed_secret();
  void open_reference(const sel::RefTarget& target, kit::Window& window, Cx& cx);
  // Reading place and scrolling.
  void jump(kit::Window& window, Cx& cx);
  void jump_newest(kit::Window& window, Cx& cx);
  void jump_oldest(kit::Window& window, Cx& cx);
  void page(bool down, kit::Window& window, Cx& cx);
  void copy(kit::Window& window, Cx& cx);
  std::optional<std::pair<std::string, model::Target>> open() const;
  // The list pane, framed by `list` (declared with the frame's calls).
  kit::Node list_timetable(const model::Model& m, const theme::Palette& p, Cx& cx);
  kit::Node row(const model::Row& r, const model::Selected& of, const theme::Palette& p, Cx& cx);
  kit::Node column(kit::Node list, const theme::Palette& p, float band, Cx& cx);
  // Other features' operations these call.
  void focus_words(kit::Window& window, Cx& cx);
  void focus_filter(kit::Window& window, Cx& cx);
  void ask_about_now(kit::Window& window, Cx& cx);
  void add_yard_from_switcher(kit::Window& window, Cx& cx);
  void shut_image(kit::Window& window, Cx& cx);
  void select_ask(const std::string& bead, std::uint64_t ask, Cx& cx);
  void toggle_decided(Cx& cx);
  void switch_reset(Cx& cx);
  void agents_reset(Cx& cx);
  void view_probe(Cx& cx);
  void run_probe(Cx& cx);
  std::vector<kit::Node> switch_rows(const theme::Palette& p, Cx& cx);
  kit::Node list_decisions(const model::Model& m, const theme::Palette& p, float band, Cx& cx);
  // ---- The frame: drawing, strip, rail, overlays, hooks, about, feedback, screen ----
  // The yard switcher's highlighted row; none while it is closed.
  std::optional<std::size_t> switcher_at;
  // The overlays' own state (window/frame/overlays.h).
  Overlays layers;
  // The yard whose card menu is open.
  std::optional<std::string> menu_for;
  // The tray item, made with the window; its mark as last shown.
  std::unique_ptr<firstrun::TrayItem> menu_bar;
  theme::Look tray_mark = theme::Look::Auto;

  // The window's own handle that has the focus now, to give it back later.
  std::optional<kit::FocusHandle> focused_handle(const kit::Window& window) const;
  // The root's one key context for this draw.
  std::string key_context(const kit::Window& window) const;
  // The title strip moves the window: it is not full screen and the means can move it.
  bool strip_draggable(const kit::Window& window) const;
  void reading_place(kit::Window& window);
  kit::Node central(const theme::Palette& p, kit::Window& window, Cx& cx);
  void overlays(kit::Node& root, const theme::Palette& p, kit::Window& window, Cx& cx);
  // The central pane by the selection, and the bead drawer beside it.
  kit::Node talk(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node talk_drawer(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node yard_page(const theme::Palette& p, kit::Window& window, Cx& cx);
  // The furniture's handlers.
  void strip_down(const kit::MouseDownEvent& e, kit::Window& window, Cx& cx);
  void strip_move(const kit::MouseMoveEvent& e, kit::Window& window, Cx& cx);
  void strip_up();
  void toggle_keys(Cx& cx);
  void hover_mode(model::Mode mode, bool over, Cx& cx);
  void shut_drawer(Cx& cx);
  void stop_left(Cx& cx);
  void shut_about(Cx& cx);
  // The hooks: after every change, the launcher badge and the tray item.
  void tray(const kit::App& app);
  void toggle_menu(const std::string& name, Cx& cx);
  void shut_menu();
  // The about card, and the away view's details (application actions).
  void show_about(kit::Window& window, Cx& cx);
  void flip_away_details(kit::Window& window, Cx& cx);
  void about_seen(fetch::Seen seen, Cx& cx);
  // The session screen.
  void open_screen(const std::string& session, kit::Window& window, Cx& cx);
  void read_screen(Cx& cx);
  void screen_read(std::uint64_t yard_key, const std::string& session, std::uint64_t stamp,
                   util::Result<api::SessionScreen, api::Error> answer, Cx& cx);
  void shut_screen(kit::Window& window, Cx& cx);
  // The feedback form.
  void show_feedback(kit::Window& window, Cx& cx);
  void send_feedback(Cx& cx);
  void feedback_sent(kit::EntityId from, std::optional<::feedback::Refusal> refused, Cx& cx);
  void shut_feedback(kit::Window& window, Cx& cx);
  kit::Node feedback_layer(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node feedback_tile(const theme::Palette& p, kit::Window& window, Cx& cx);

  // Panes and operations of the other features, called by the frame.
  void route_actions(kit::Node& root, kit::Window& window, Cx& cx);
  kit::Node list(const model::Model* m, const theme::Palette& p, float band, kit::Window& window, Cx& cx);
  kit::Node decision_card(const model::DecisionDetail& detail, const model::DecisionAsk& ask,
                          const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node talk_decided(const model::Model& m, const std::string& bead, std::uint64_t ask, const theme::Palette& p,
                         kit::Window& window, Cx& cx);
  kit::Node talk_conversation(const std::string& party, const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node talk_arrivals(const model::Model& m, const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node flow_section(const api::Flow& flow, model::Time now, const std::string& id_font, const theme::Palette& p,
                         kit::Window& window, Cx& cx);
  kit::Node bead_card(const api::FlowBead& bead, const api::FlowStage* stage, model::Time now,
                      const std::string& id_font, const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node no_line_bead_row(const api::FlowBead& bead, const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node talk_bead(const std::string& bead, const model::Model& m, kit::ScrollHandle scroll,
                      const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node talk_yard(const model::Model& m, const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node talk_teammates(const model::Model& m, const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node pairing_open(const model::Model& m, const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node talk_settings(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node away(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node image_layer(const theme::Palette& p, kit::Window& window, Cx& cx);
  kit::Node switcher(const theme::Palette& p, kit::Window& window, Cx& cx);
  std::optional<kit::Node> reconnect_strip(const theme::Palette& p) const;
  bool sets_up_here() const;
  // Whether the away view has details that enter opens or folds now.
  bool away_details_offered() const;
  std::string yard_waits(const std::string& name) const;
  void set_mode(model::Mode mode, Cx& cx);
  void select(const model::Selected& row, Cx& cx);
  void dismiss_all(Cx& cx);
  void dropped(std::vector<std::string> paths, Cx& cx);
  void stop_confirmed(Cx& cx);

  // ---- The decisions column, the cards and the moves over asks ----
  // The column: the list pane in the decisions mode (`list_decisions`, declared with the
  // navigation's calls).
  kit::Node decision_row(const model::DecisionRow& row, const theme::Palette& p, const kit::Weak<Cabwright>& weak);
  kit::Node decided_fold(const model::DecidedEntry::Fold& fold, const theme::Palette& p, const kit::Weak<Cabwright>& weak);
  kit::Node decided_row(const model::DecidedRow& row, const theme::Palette& p, const kit::Weak<Cabwright>& weak);
  kit::Node grants_row(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak);
  kit::Node teammates_row(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak);
  kit::Node pairing_row(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak);
  kit::Node decided_filter_field(const theme::Palette& p, kit::Window& window);
  kit::Node decided_chips(const model::Model& m, const theme::Palette& p, const kit::Weak<Cabwright>& weak);
  // The decided history's rows of `m`, kept between frames for the shown model.
  std::shared_ptr<const list::DecidedRows> decided_rows(const model::Model& m);
  // The yard page's lines of `m`, kept between frames for the shown model.
  std::shared_ptr<const list::YardRows> yard_rows(const model::Model& m);

  // The cards (the frame's talk pane draws `decision_card` and `talk_decided`).
  kit::Node secret_lines(const std::string& bead, std::uint64_t ask, const api::Secret& secret,
                         const theme::Palette& p);
  kit::Node setup_block(const std::string& bead, std::uint64_t ask, const api::Setup& setup, bool waits,
                        const theme::Palette& p, Cx& cx);
  kit::Node marked_question(std::uint64_t card_key, std::string id, std::string_view question,
                            std::string_view asker);
  kit::Node marked_asker_line(std::uint64_t card_key, std::string_view part, std::size_t index, std::string id,
                              std::string_view line, std::string_view asker);
  kit::Node run_block(const std::string& bead, std::uint64_t ask, const api::Run& run, bool waits,
                      const theme::Palette& p, Cx& cx);
  kit::Node setup_candidates(const std::string& bead, std::uint64_t ask,
                             const std::vector<api::SetupCandidate>& candidates, std::string_view chosen,
                             const theme::Palette& p, Cx& cx);
  kit::Node block_end(const model::AskKey& card, const std::vector<ask::RunText>& texts, std::string_view back,
                      std::string_view back_by, const theme::Palette& p, Cx& cx);
  kit::Node typeback_lines(std::uint64_t ask, std::string_view verb, const theme::Palette& p, kit::Window& window);
  kit::Node approve_elsewhere_lines(const std::string& bead, std::uint64_t ask, std::string_view command,
                                    const theme::Palette& p);
  // A command or carried text as a code block; what would not show is drawn as an escape in
  // the alarm colour. `copy` gives the block a copy control holding the text as carried.
  kit::Node code_block(std::uint64_t block_key, std::string_view text, bool copy, const theme::Palette& p);

  // Whether this device can confirm its owner (`decisions.owner_offered` when tests give
  // one). Asked at every evaluation, so it never waits on the system.
  bool owner_can_confirm() const;
  // The lines of the shown card.
  void set_secret_shown(bool on, Cx& cx);
  bool current_options_empty() const;
  // The shown yard answers (no plain trouble since its model was read).
  bool answering() const { return !reconnecting(); }

  // Moving over asks (the card in view, `choice`, `pick` and `expand` are navigation's; the
  // selected card, whatever covers it, is `shown_ask`).
  void pick_for(const std::string& bead, std::uint64_t ask, std::uint64_t n, Cx& cx);
  void choose_chip(model::DecidedChip chip, Cx& cx);
  void expand_for(const std::string& bead, std::uint64_t ask, Cx& cx);
  void texts_for(const std::string& bead, std::uint64_t ask, Cx& cx);

  // The answers of putting an ask aside and of ending a phone pairing, for the yard asked.
  void put_aside_answer(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask,
                        util::Status<api::Error> result, Cx& cx);
  void close_pairing_in(std::uint64_t yard_key, Cx& cx);
  void pairing_close_answer(std::uint64_t yard_key, util::Status<api::Error> result, Cx& cx);

  // ---- The timetable: arrival board, Panel, flows, "No line" and the bead screen ----
  void set_departures(bool value, Cx& cx);
  kit::Node toggle_word(const std::string& word, bool value, bool current, const theme::Palette& p, Cx& cx);
  kit::Node departure_row(const model::Model& m, std::size_t i, const std::optional<std::string>& font,
                          const theme::Palette& p, Cx& cx);
  std::optional<kit::Node> panel_summary(const model::Model& m, const theme::Palette& p, Cx& cx);
  kit::Node panel_body(const model::Model& m, const theme::Palette& p, Cx& cx);
  kit::Node panel_quiet(const std::vector<const api::FlowDepot*>& quiet, bool shown, std::size_t columns,
                        const std::optional<std::string>& font, const theme::Palette& p, Cx& cx);
  kit::Node panel_depot(const api::FlowDepot& depot, std::size_t columns, const std::optional<std::string>& font,
                        const theme::Palette& p, Cx& cx);
  kit::Node panel_words(const api::FlowDepot& depot, const std::string& words, const theme::Palette& p, Cx& cx);
  kit::Node panel_name(const std::string& name, const std::string& second, bool with_backlog, std::uint64_t backlog,
                       model::Selected selection, std::string id, const theme::Palette& p, Cx& cx);
  kit::Node panel_headcode(const api::FlowBead& bead, const std::optional<std::string>& font,
                           const theme::Palette& p, Cx& cx);
  kit::Node landing_row(const api::FlowLanding& landing, model::Time now, const theme::Palette& p, Cx& cx);
  kit::Node backlog_column(const api::Flow& flow, const api::FlowStage& stage, const theme::Palette& p, Cx& cx);
  // The central pane of a line: a section per flow of its depot, then its elsewhere beads.
  kit::Node talk_line(const model::Model& m, const std::string& line, const theme::Palette& p, kit::Window& window,
                      Cx& cx);
  // The central pane of the "No line" row: the beads in transit on no line.
  kit::Node talk_no_line(const model::Model& m, const theme::Palette& p, kit::Window& window, Cx& cx);
  // A followed bead reference: the drawer when the window has room for it, else the bead's row.
  void open_bead(const std::string& id, kit::Window& window, Cx& cx);
  // The bead screen's "Open" address: the yard's web view in effect, when it answers.
  std::optional<std::string> bead_link(const std::string& id) const;
  // The conversation screen's picture of a blob, which these screens draw too.
  kit::Node picture(const api::BlobRef& blob, bool run_offered, const theme::Palette& p, Cx& cx);

  // ---- The conversation screen: thread, composer, pictures, reactions, voice ----
  // Set while a frame draws a file or page row; the web-view check reads it.
  bool view_wanted = false;
  // The pictures and their reads, the pointer over the thread, the attachments' images and
  // the letters on their way (window/talk/talk_state.h).
  Talk chat;
  // The thread's rows, worked out again at the first frame after a change.
  std::shared_ptr<talk::Thread> thread;
  bool thread_changed = false;
  // Counts the changes of this state, each told by a notify (a step, a read, a turn to
  // another yard, a keystroke in a filter): rows worked out from the shown model are kept
  // between frames until the count moves on.
  std::uint64_t model_changes = 0;
  std::shared_ptr<list::Kept> kept;
  std::optional<std::string> voice_refusal;
  std::uint64_t talk_serial = 0;

  kit::Node jump_button(const theme::Palette& p, Cx& cx);
  kit::Node composer_control(std::uint8_t kind, const std::string& name, const theme::Palette& p, Cx& cx);
  std::uint8_t control_kind(const std::string& name) const;
  kit::Node entry(const model::Entry& e, std::size_t row, const theme::Palette& p, Cx& cx);
  kit::Node entry_head(const model::Entry& e, const std::string& time, std::size_t row, const theme::Palette& p,
                       Cx& cx);
  kit::Node entry_body(const model::Entry& e, std::size_t row, const theme::Palette& p, Cx& cx);
  kit::Node ask_preview(const model::AskPreview& a, const theme::Palette& p, Cx& cx);
  kit::Node expanded_body(std::uint64_t text_key, const std::string& body, const std::vector<model::CardNote>& notes,
                          const std::vector<api::AboutBead>& about, const std::optional<std::string>& document,
                          const theme::Palette& p, Cx& cx);
  // The thread's rows for the shown conversation, worked out again only after a change.
  const talk::Thread& thread_rows();
  kit::Node thread_row(const talk::Thread& t, std::size_t i, const std::string& party, const theme::Palette& p,
                       Cx& cx);

  // Starts the queued blob reads while fewer than four are on their way.
  void read_pictures(Cx& cx);
  // A read's picture into the cache, its bytes and the decoded previews within budget.
  void keep_picture(const std::string& id, rail::Picture picture);
  // Lets the longest unused previews go while the decoded ones are over budget; none that
  // the last frame drew.
  void let_go_previews();
  // The preview a frame draws now, marked as used; one let go is decoded again.
  std::shared_ptr<const kit::Image> drawn_preview(const std::string& id, rail::Picture::Shown& shown, Cx& cx);
  kit::Node file_row(const api::BlobRef& blob, const theme::Palette& p, Cx& cx);
  kit::Node page_row(const api::BlobRef& blob, bool run_offered, const theme::Palette& p, Cx& cx);
  void open_image(const std::string& id, std::uint64_t bytes, kit::Window& window, Cx& cx);

  kit::Node hover_react(kit::Node element, std::uint64_t seq, std::uint8_t part, Cx& cx);
  std::optional<kit::Node> react_row(std::uint64_t seq, std::size_t row, const std::vector<api::Reaction>& reactions,
                                     const theme::Palette& p, Cx& cx);
  bool react_shown(std::uint64_t seq) const;
  void react(std::uint64_t seq, const std::string& mark, Cx& cx);

  std::uint64_t attach(const std::string& place, draft::Found found, Cx& cx);
  void remove(std::uint64_t id, Cx& cx);
  kit::Node attachment(const draft::Attachment& a, const theme::Palette& p, Cx& cx);
  // The ask whose card is shown (bead, ask number), when one is.
  std::optional<model::AskKey> card_shown() const;
  const std::vector<draft::Attachment>& card_files(const model::AskKey& ask) const;
  // The letter at the front of its conversation's line goes.
  void post_next(std::uint64_t yard_key, const std::string& party, Cx& cx);
  void letter_back(talk::Letter letter, util::Result<std::vector<api::BlobRef>, rail::Unsent> result, Cx& cx);

  void toggle_voice(Cx& cx);
  void voice_heard(std::uint64_t serial, bead::Heard heard, Cx& cx);
  void voice_request(std::uint64_t serial, std::string words, Cx& cx);
  void voice_told(voice::Mic mic, voice::SharedQueue queue, std::uint64_t serial, Cx& cx);
  void voice_plugged(std::uint64_t serial, util::Result<std::shared_ptr<audio::Devices>> answer, Cx& cx);
  std::optional<kit::Node> voice_refusal_line(const theme::Palette& p) const;
  // The session's side of the yard's events and news: answers, asks, a yard going away.
  void voice_event(const api::Event& e, Cx& cx);
  void voice_news(const std::vector<model::News>& items);
  void voice_trouble_began(Cx& cx);

  // ---- Yard management: the yard list and its form, sign-in, pairing, the switcher,
  // this machine's yard and their views ----
  // The yard form's outcome or refusal, or a removal's report.
  std::optional<std::string> yard_message;
  // A pairing (or the edge's opening of one), and a sign-in, under way.
  bool pairing = false;
  bool signing_in = false;
  // What is known of this machine's yard program for the open entry; the program and its
  // PATH outlive a change of yard.
  std::optional<std::string> shuntr_program;
  std::optional<std::string> shuntr_path;
  std::optional<setup::Status> shuntr_status;
  bool no_yard = false;
  bool switch_reading = false;
  std::optional<state::SwitchWork> switch_work;
  // A run of shuntr is out. Only its own result clears this: a reset of `switch_work` by a
  // change of the list never lets a second run or a read start beside it.
  bool switch_running = false;
  std::optional<std::string> switch_note;
  std::optional<kit::Task<>> installing;

  // Opening, holding and switching.
  std::string which_yard() const;
  state::YardIdentity yard_identity(const std::string& name) const;
  // The kept place of the yard just shown, restored into its model and the views.
  void show_place(Cx& cx);
  // Moves the focus to the handle once the current update has ended.
  void focus_later(kit::FocusHandle target, Cx& cx);
  // Changing the yard list.
  void add_yard(state::Adding way, kit::Window& window, Cx& cx);
  void rename_start(const std::string& name, kit::Window& window, Cx& cx);
  void shut_adding(Cx& cx);
  void remove_yard(const std::string& name, Cx& cx);
  // Saves the settings without the yard, then removes the files the removal marked due and
  // words the report; when the write failed the files stay and the write's sentence is said.
  // The operator's own removal is then taken back (`relist`): the yard stays listed, with
  // its drafts and place.
  void forget_yard(const std::string& name, settings::Removal removal,
                   std::function<std::string(const settings::Removal&)> report, bool relist, Cx& cx);
  // What a removal took from the window, given back when it is taken back.
  struct Relist {
    settings::Settings before;
    std::map<std::string, draft::Draft> drafts;
    std::map<model::AskKey, std::string> typed;
    std::map<model::AskKey, std::vector<draft::Attachment>> attached;
    std::optional<state::Place> place;
  };
  // A removed yard's files wait for the settings without it to be on disk.
  struct RemovalDue {
    std::string name;
    settings::Removal removal;
    std::function<std::string(const settings::Removal&)> report;
    std::optional<Relist> relist;
  };
  std::vector<RemovalDue> removals_due;
  // Each outcome of the settings writer: the files due go once the file no longer lists
  // their yard; a failed write keeps them and says why, and takes back the removals that
  // may be.
  void settings_written(const std::optional<std::string>& outcome, Cx& cx);
  void relist(RemovalDue& due, Cx& cx);
  // Hosted sign-in and pairing this device.
  void sign_in(Cx& cx);
  void sign_in_again(const std::string& name, kit::Window& window, Cx& cx);
  void pair(Cx& cx);
  void open_pairing(const std::string& name, Cx& cx);
  void pair_opened(const std::string& name, api::Opened opened, Cx& cx);
  void pair_again(std::optional<std::string> name, kit::Window& window, Cx& cx);
  // The switch state and this machine's yard.
  state::SwitchFor switch_for() const;
  std::optional<setup::Shuntr> switch_shuntr() const;
  void read_switch(util::Result<state::SwitchRead> read, Cx& cx);
  void start_yard(Cx& cx);
  void stop_yard(Cx& cx);
  void set_login(bool on, Cx& cx);
  void install_shuntr(Cx& cx);
  // Starts the first run from the away view's offer.
  void set_up_here(kit::Window& window, Cx& cx);
  // The views beside the frame's calls: a yard's card and its start-at-login block, and the
  // away view's details line.
  kit::Node yard_card(const settings::Yard& entry, const theme::Palette& p, Cx& cx);
  kit::Node login_card(const theme::Palette& p, Cx& cx);
  kit::Node away_details_line(const theme::Palette& p, Cx& cx);
  // The add-a-yard form, drawn here and in the settings panel.
  std::vector<kit::Node> yard_asked(const theme::Palette& p, Cx& cx);

  // ---- first run in the window ----
  // The open first-run view, at most one, drawn in place of the talk pane; the ties to it
  // (its redraws and its end) go with it.
  kit::Entity<firstrun::FirstRun> first_run;
  std::vector<kit::Subscription> first_run_ties;
  // The view is done or left: it goes, and the conversation it names is the one wanted.
  void first_run_ended(const firstrun::Ended& ended, Cx& cx);
  kit::Node first_run_pane(kit::Window& window);

  // ---- Operations of the other features that the window's own code calls ----
  void shown(Cx& cx);
  void pictures(Cx& cx);
  void seek_wanted(Cx& cx);
  void forward(std::optional<std::string> yard, std::optional<model::Selected> row, Cx& cx);
  void switch_to(const std::string& name, kit::Window& window, Cx& cx);
  void toggle_switcher(kit::Window& window, Cx& cx);
  void toggle_settings(kit::Window& window, Cx& cx);
  void refresh_switch(Cx& cx);
  void schedule_return_in(std::uint64_t yard_key, Cx& cx);
  void schedule_pairing_end_in(std::uint64_t yard_key, Cx& cx);
  void voice_refused(std::uint64_t serial, const std::string& reason, std::string line, Cx& cx);
  void end_voice(Cx& cx);
  void send(Cx& cx);
  // A read of a conversation's source failed: it is read again after the follow loop's
  // pause, doubled for each failure in a row (talk/reread).
  void conversation_failed(std::uint64_t yard_key, const std::string& source, std::string why, Cx& cx);
  void conversation_read(std::uint64_t yard_key, const std::string& source);
  void paste(kit::ClipboardImage image, Cx& cx);
  void remove_last(Cx& cx);
  void give(Cx& cx);
  void open_phone_pairing(Cx& cx);
  void submit_yard(Cx& cx);
  void submit_view(Cx& cx);
  void submit_run(Cx& cx);
  void submit_voice_key(Cx& cx);
  void save_agents(Cx& cx);

  // ---- Finding a yard by its key ----
  // The open yard of the key, shown or held, under its name; none for a yard no longer open.
  std::pair<const std::string, state::Yard>* find_yard(std::uint64_t yard_key);
  const std::pair<const std::string, state::Yard>* find_yard(std::uint64_t yard_key) const;
  // That yard's model and client, when it has them.
  model::Model* model_of(std::uint64_t yard_key);
  const api::Client* client_of(std::uint64_t yard_key) const;
  std::string user_of(std::uint64_t yard_key) const;
  model::Time now() const { return means.clock(); }
  const model::Zone& zone() const { return *means.zone; }

  // ---- The parts of the cycle around its step ----
  Before before_step() const;
  std::size_t yard_row_size() const;

  // ---- The hooks: what one feature's change asks of the others, run by the root in
  // this order (window/chrome/hooks.cpp); each slice's part writes only its own fields ----
  // The shown yard was left for another: what was kept of it in the view goes.
  void on_yard_left(Cx& cx);
  // A yard's model is shown anew: the talk pane is pinned, the board scrolled to its top;
  // a place given back also drops the spot kept for a card's conversation.
  void on_yard_shown(bool place_given_back);
  // The selected row changed: the kept places, the drawer and the pointer marks go.
  void on_row_changed(const model::Selected* now, std::optional<kit::Point> restore);
  // A step changed a yard's model: the shown one is brought into line with the view.
  void after_change(std::pair<const std::string, state::Yard>& y, std::optional<Before> before,
                    model::Effects effects, Cx& cx);
  void on_settings_changed(const settings::Settings& was, Cx& cx);

 private:
  void construct(Cx& cx);
  void open_settings(Cx& cx);
  void observe_window(kit::Window& window, Cx& cx);
  void register_actions(kit::Window& window, Cx& cx);
  void make_lines(Cx& cx);
  void badge_and_tray(const kit::App& app);
  void same_conversation(const Before& before);
  void same_yard_row(const Before& before);
  void after_step(Before before, model::Effects effects, Cx& cx);
  void after_held(const std::string& name, std::uint64_t yard_key, model::Effects effects, Cx& cx);
  void keep_mode(const model::Selected& old, const model::Selected& now, Cx& cx);
  // The trouble an update tells of, noted in the yard's entry; false for an update of
  // another kind.
  bool troubled(std::pair<const std::string, state::Yard>& y, session::Update& update, Cx& cx);
  void shown_snapshot(std::unique_ptr<model::State> state, Cx& cx);
  void first_read(model::Model& m, model::Effects& effects, const state::Place& place, model::Mode mode, Cx& cx);
  void closing(bool had_trouble, Cx& cx);
  void held_snapshot(std::pair<const std::string, state::Yard>& h, std::unique_ptr<model::State> state, Cx& cx);
  void take_words(std::string kept);
};

// The mode a row belongs to.
model::Mode mode_of(const model::Selected& row);
// Whether a bead opens in the drawer beside the conversation at this window width (in the
// kit's points) and text size.
bool drawer_fits(float window_width, std::uint8_t text_size);
// The notice of a full read's failure sentences, joined with "; "; none when there are none.
std::optional<std::string> failure_notice(model::State& state);

}  // namespace window

#include "window/app/on_app_action.h"
#include "window/chrome/ask.h"
#include "window/chrome/change.h"
