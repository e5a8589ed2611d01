// The second and third stages: the yard form, shuntr init, and the harness's login.
#include "kit/drain.h"
#include "util/utf8.h"
#include "setup/styles.h"
#include "window/firstrun/first_run.h"

namespace window::firstrun {

namespace {

// The login's questions, each applied in an update of the view, until the login ends or
// the view is gone.
kit::Async<> reading(kit::Weak<FirstRun> weak, util::Receiver<setup::Need> needs) {
  kit::Drain<setup::Need> drain(std::move(needs));
  while (auto need = co_await drain.next()) {
    if (!weak.update([&](FirstRun& f, FirstRun::Cx& cx) { f.needed(std::move(*need), cx); })) co_return;
  }
}

}  // namespace

void FirstRun::create(Cx& cx) {
  if (!shuntr || !harness) return;
  setup::Form next;
  next.operator_ = text_of(your_name);
  next.harness = *harness;
  next.yardmaster = text_of(yardmaster);
  if (next.yardmaster.empty()) next.yardmaster = "yardmaster";
  next.model = text_of(model_id);
  if (next.model.empty()) next.model = model.value_or("");
  next.style = std::string(setup::STYLES[style].key);
  next.about = text_of(about);
  if (next.operator_.empty()) {
    said = "Your name is wanted: it is what the agents call you.";
    cx.notify();
    return;
  }
  setup::Shuntr with_actor = *shuntr;
  with_actor.actor = next.operator_;
  struct Created {
    setup::Shuntr shuntr;
    setup::Form form;
    util::Status<std::string> done;
  };
  work(
      "creating the yard…",
      [s = std::move(with_actor), form = std::move(next)]() mutable {
        auto done = s.init(form);
        return Created{std::move(s), std::move(form), std::move(done)};
      },
      [](FirstRun& f, Created created, Cx&) {
        if (!created.done) {
          f.said = std::move(created.done).error();
          return;
        }
        f.shuntr = std::move(created.shuntr);
        f.form = std::move(created.form);
        f.step = Step::Login;
      },
      cx);
}

void FirstRun::log_in(Cx& cx) {
  if (!shuntr || doing || login) return;
  said.reset();
  need.reset();
  page.reset();
  cx.notify();
  auto started = setup::Login::start(*shuntr, form.harness);
  if (!started) {
    said = std::move(started).error();
    return;
  }
  login.emplace(std::move(started).value());
  reader = cx.spawn(reading(cx.weak(), login->needs));
}

void FirstRun::needed(setup::Need n, Cx& cx) {
  cx.notify();
  if (auto* open = std::get_if<setup::Need::OpenUrl>(&n.value)) {
    page = std::move(open->url);
  } else if (auto* done = std::get_if<setup::Need::Done>(&n.value)) {
    const bool proved = done->proved;
    const std::string output = std::move(done->output);
    leave_login(cx);
    step = Step::Start;
    said = proved            ? "Logged in, and the harness answers."
           : !output.empty() ? "Logged in, but the harness did not answer: " + output
                             : "Logged in.";
  } else if (auto* error = std::get_if<setup::Need::Error>(&n.value)) {
    std::string sentence = std::move(error->sentence);
    leave_login(cx);
    said = std::move(sentence);
  } else {
    // A question: it waits for its answer, and a code goes into the masked line.
    if (std::holds_alternative<setup::Need::Input>(n.value)) {
      if (kit::Window* w = cx.app().window(window)) w->defer_focus(code.read().focus);
    }
    need = std::move(n);
  }
}

void FirstRun::give_code(Cx& cx) {
  if (!need || !std::holds_alternative<setup::Need::Input>(need->value)) return;
  const std::string text = code.update([](input::Line& l, kit::Context<input::Line>& lcx) { return l.take_text(lcx); });
  const std::string given(util::utf8::trim(text));
  if (given.empty() || !login) return;
  need.reset();
  if (auto sent = login->input(given); !sent) said = std::move(sent).error();
  cx.notify();
}

void FirstRun::answer(std::function<util::Status<std::string>(setup::Login&)> give, Cx& cx) {
  if (!login) return;
  need.reset();
  if (auto given = give(*login); !given) said = std::move(given).error();
  cx.notify();
}

void FirstRun::confirm(bool yes, Cx& cx) {
  answer([yes](setup::Login& l) { return l.confirm(yes); }, cx);
}

void FirstRun::leave_login(Cx&) {
  login.reset();
  reader.reset();
  need.reset();
  page.reset();
  code.update([](input::Line& l, kit::Context<input::Line>& lcx) { l.set_text({}, lcx); });
}

void FirstRun::logged_in(Cx& cx) {
  leave_login(cx);
  step = Step::Start;
  said.reset();
  cx.notify();
}

}  // namespace window::firstrun
