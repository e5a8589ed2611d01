#include "window/firstrun/first_run.h"

#include <array>

#include "input/text.h"
#include "input/view.h"
#include "model/text.h"
#include "util/utf8.h"
#include "window/ui/form.h"
#include "window/ui/ui.h"

namespace window::firstrun {

using kit::px;
using kit::rems;

namespace {

struct StepWords {
  std::string_view title;
  int stage;
};

constexpr std::array<StepWords, 8> STEPS{{
    {"shuntr itself", 1},
    {"What this needs", 1},
    {"Your terminal", 1},
    {"Your yard", 2},
    {"Logging in", 3},
    {"Start the yard", 4},
    {"A folder to work in", 5},
    {"A first piece of work", 5},
}};

kit::Entity<input::Line> line_with(kit::App& app, std::string placeholder, std::string first) {
  auto line = input::Line::make(app);
  line.update([&](input::Line& l, kit::Context<input::Line>& cx) {
    l.set_placeholder(std::move(placeholder), cx);
    l.set_text(input::line_breaks(std::move(first)), cx);
  });
  return line;
}

// The control that a step without a line starts on: the one that goes on.
const char* first_control(const FirstRun& f) {
  switch (f.step) {
    case Step::Needs: return "setup go on";
    // Nothing is written to a startup file by a stray enter.
    case Step::Terminal: return f.reach && f.reach->shown() ? "setup path later" : "setup path go on";
    case Step::Start: return "setup start";
    default: return nullptr;
  }
}

}  // namespace

std::string_view title_of(Step s) { return STEPS[static_cast<std::size_t>(s)].title; }
int stage_of(Step s) { return STEPS[static_cast<std::size_t>(s)].stage; }

FirstRun FirstRun::make(Means means, const std::filesystem::path& socket, const std::string& operator_name,
                        kit::WindowHandle window, Cx& cx) {
  FirstRun f;
  kit::App& app = cx.app();
  f.code = input::Line::masked(app);
  cx.subscribe<input::Submitted>(f.code, [](FirstRun& v, Cx& cx, const input::Submitted&) { v.give_code(cx); })
      .detach();
  const std::pair<kit::Entity<input::Line>*, std::pair<const char*, std::string>> lines[] = {
      {&f.your_name, {"Ada", operator_name}},
      {&f.yardmaster, {"yardmaster", "yardmaster"}},
      {&f.model_id, {"the pick above stands", ""}},
      {&f.about, {"I teach history and do not read code", ""}},
      {&f.folder, {"/home/ada/essays", ""}},
      {&f.depot_name, {"essays", ""}},
      {&f.branch, {"main", ""}},
      {&f.title, {"A first draft of the essay on 1848", ""}},
      {&f.done_when, {"Done when it reads well aloud and is under 800 words.", ""}},
  };
  for (const auto& [field, words] : lines) {
    *field = line_with(app, words.first, words.second);
    cx.subscribe<input::Submitted>(*field, [](FirstRun& v, Cx& cx, const input::Submitted&) { v.submitted(cx); })
        .detach();
  }
  f.means = std::move(means);
  f.home = socket.has_parent_path() ? socket.parent_path() : std::filesystem::path();
  f.window = window;
  f.doing = "looking for shuntr…";
  f.find(cx);
  return f;
}

void FirstRun::submitted(Cx& cx) {
  switch (step) {
    case Step::Yard: create(cx); break;
    case Step::Folder: set_up(cx); break;
    case Step::Work: first_bead(cx); break;
    default: break;
  }
}

kit::Node FirstRun::render(kit::Window& window, Cx& cx) {
  const theme::Palette& p = ui::palette(window, cx.app());
  kit::Node head = kit::div().flex_row().items_center().justify_between().gap(rems(0.5));
  head.child(kit::div()
                 .flex_col()
                 .child(kit::text("Set up a yard on this machine").text_size(rems(0.875)).text_color(p.muted))
                 .child(kit::text(std::to_string(stage_of(step)) + " of 5 · " + std::string(title_of(step)))
                            .weight(600)));
  head.child(ui::small_button("leave (esc)", p)
                 .with_id("setup leave")
                 .on_click([weak = cx.weak()](const kit::ClickEvent&, kit::Window&, kit::App&) {
                   weak.update([](FirstRun& f, Cx& cx) { f.leave(cx); });
                 }));
  // A step without a line to type in starts on its button, so that enter goes on.
  if (focused_step != step) {
    focused_step = step;
    const char* first = first_control(*this);
    // Only when the keys are the view's: a step never takes them from elsewhere.
    const bool ours = !window.focused() || focus.contains_focused(window);
    if (first != nullptr && ours) window.defer_focus(kit::FocusHandle::named(first));
  }
  kit::Node content = ui::form("setup").flex_col().gap(rems(0.75)).w(rems(36)).max_w(kit::percent(100));
  content.child(std::move(head));
  for (auto& n : body(p, window, cx)) content.child(std::move(n));
  if (doing) content.child(kit::text(model::plain(*doing)).text_color(p.muted));
  if (said) content.child(kit::text(model::plain(*said)));
  return kit::div()
      .with_id("first run")
      .track_focus(focus)
      .flex_col()
      .flex_1()
      .h_full()
      .min_w(px(0))
      .overflow_y_scroll()
      .items_center()
      .p(rems(2))
      .child(kit::div().w_full().flex_col().items_center().child(std::move(content)));
}

kit::Node FirstRun::button(std::string id, std::string label, const theme::Palette& p) const {
  kit::Node b = ui::small_button(std::move(label), p).with_id(id);
  ui::focus_ring(b, id, p);
  if (doing) b.opacity(0.5);
  // The press keeps the focus where it was.
  return std::move(b).on_mouse_down(kit::MouseButton::Left,
                                    [](const kit::MouseDownEvent&, kit::Window& w, kit::App&) { w.prevent_default(); });
}

kit::Node FirstRun::typed(std::string label, const kit::Entity<input::Line>& line, kit::Window& window,
                          const theme::Palette& p) const {
  kit::Node box = kit::div()
                      .flex_1()
                      .min_w(px(0))
                      .padding_y(rems(0.25))
                      .padding_x(rems(0.75))
                      .border(1)
                      .rounded(6)
                      .bg(p.surface)
                      .border_color(p.rule)
                      .child(input::view(line, window, input::View{.id = label + " line"}));
  ui::field_ring(box, line.read().focus.is_focused(window), p);
  box.on_mouse_down(kit::MouseButton::Left,
                    [focus = line.read().focus](const kit::MouseDownEvent&, kit::Window& w, kit::App&) {
                      w.focus(focus);
                    });
  return kit::div()
      .flex_row()
      .items_center()
      .gap(rems(0.5))
      .child(kit::text(std::move(label)).w(rems(6)).flex_none())
      .child(std::move(box));
}

kit::Node FirstRun::foot(std::string id, std::string label, void (FirstRun::*action)(Cx&), const theme::Palette& p,
                         Cx& cx) const {
  auto weak = cx.weak();
  return kit::div()
      .flex_row()
      .flex_wrap()
      .gap(rems(0.5))
      .child(button(std::move(id), std::move(label), p)
                 .on_click([weak, action](const kit::ClickEvent&, kit::Window&, kit::App&) {
                   weak.update([&](FirstRun& f, Cx& cx) { (f.*action)(cx); });
                 }))
      .child(button("setup later", "not now", p).on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
        weak.update([](FirstRun& f, Cx& cx) { f.later(cx); });
      }));
}

std::string FirstRun::offer_text(const setup::Offer& offer) {
  std::string text = offer.label.empty() ? offer.model : offer.label;
  if (offer.recommended == "yardmaster") text += " (recommended)";
  return text;
}

std::optional<std::string> FirstRun::recommended(const std::string& name) const {
  if (!doctor) return std::nullopt;
  for (const setup::Item& item : setup::Doctor::installed(*doctor)) {
    if (item.harness != name) continue;
    for (const auto& offer : item.offers)
      if (offer.recommended == "yardmaster") return offer.model;
    return std::nullopt;
  }
  return std::nullopt;
}

std::string FirstRun::provider_text(const setup::Item& item) {
  std::string name = item.label && !item.label->empty() ? *item.label : item.harness.value_or("");
  std::string text = item.provider && !item.provider->empty() ? *item.provider + " · " + name : name;
  if (!item.harness_login) text += " (needs a terminal once to log in)";
  return text;
}

void FirstRun::open(const std::string& text, Cx& cx) {
  if (setup::is_page(text) && means.open) means.open(text, cx.app());
}

void FirstRun::leave(Cx& cx) {
  leave_login(cx);
  cx.emit(Ended{});
}

void FirstRun::later(Cx& cx) {
  if (doing) return;
  cx.emit(Ended{form.yardmaster});
}

std::string FirstRun::text_of(const kit::Entity<input::Line>& line) const {
  return std::string(util::utf8::trim(line.read().value()));
}

}  // namespace window::firstrun
