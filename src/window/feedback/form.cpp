// The feedback form: opening it, sending the message once, applying the answer to the
// form that sent it, and closing it.
#include "kit/window.h"
#include "input/view.h"
#include "window/cabwright.h"
#include "window/frame/frame.h"
#include "window/rail/tip.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using kit::px;
using kit::rems;

constexpr const char* WANTED = "A message is wanted: write something to send.";

std::string trimmed(const std::string& s) {
  constexpr const char* blank = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(blank);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

// What runs off the UI thread, moved whole into the awaiter.
struct Send {
  ::feedback::Project project;
  std::string message, email;
  api::PlainTiming timing;
  std::optional<::feedback::Refusal> operator()() { return ::feedback::send(project, message, email, timing); }
};

kit::Async<> sending(kit::App& app, kit::Weak<Cabwright> weak, Send send, kit::EntityId from) {
  auto refused = co_await app.background().run(std::move(send));
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.feedback_sent(from, std::move(refused), cx); });
}

kit::Node field(std::string label, std::string id, kit::Node line, const theme::Palette& p) {
  return kit::div()
      .with_id(std::move(id))
      .flex_col()
      .gap(rems(0.25))
      .child(kit::text(std::move(label)).text_size(rems(0.8125)).text_color(p.muted))
      .child(kit::div().p(rems(0.375)).rounded(6).border(1).border_color(p.rule).bg(p.background).child(std::move(line)));
}

}  // namespace

void Cabwright::show_feedback(kit::Window& window, Cx& cx) {
  if (layers.feedback || !means.project) return;
  window::feedback::Feedback form;
  form.before = focused_handle(window);
  form.message = input::Line::make(cx.app());
  form.email = input::Line::make(cx.app());
  form.email.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_placeholder("ada@example.net", lx); });
  for (const auto* line : {&form.message, &form.email}) {
    cx.subscribe<input::Submitted>(*line, [](Cabwright& w, Cx& cx, const input::Submitted&) { w.send_feedback(cx); })
        .detach();
  }
  const kit::EntityId message = form.message.id();
  cx.observe(form.message, [message](Cabwright& w, Cx& cx) {
      if (!w.layers.feedback || w.layers.feedback->message.id() != message) return;
      if (w.layers.feedback->note == std::string(WANTED) && !trimmed(w.layers.feedback->message.read().value()).empty()) {
        w.layers.feedback->note.reset();
      }
      cx.notify();
    }).detach();
  cx.observe(form.email, [](Cabwright&, Cx& cx) { cx.notify(); }).detach();
  window.focus(form.message.read().focus);
  layers.feedback = std::move(form);
  cx.notify();
}

void Cabwright::send_feedback(Cx& cx) {
  if (!means.project || !layers.feedback || layers.feedback->sending || layers.feedback->sent) return;
  const std::string message = trimmed(layers.feedback->message.read().value());
  if (message.empty()) {
    layers.feedback->note = WANTED;
    cx.notify();
    return;
  }
  layers.feedback->sending = true;
  layers.feedback->note.reset();
  cx.notify();
  cx.spawn(sending(cx.app(), cx.weak(),
                   Send{*means.project, message, trimmed(layers.feedback->email.read().value()), means.feedback_timing},
                   layers.feedback->message.id()))
      .detach();
}

void Cabwright::feedback_sent(kit::EntityId from, std::optional<::feedback::Refusal> refused, Cx& cx) {
  // A form closed and opened again meanwhile is not the one that sent.
  if (!layers.feedback || layers.feedback->message.id() != from) return;
  layers.feedback->sending = false;
  if (refused) {
    layers.feedback->note = "It could not be sent: " + refused->to_string() + ". What you wrote is still here; try again.";
  } else {
    layers.feedback->sent = true;
    for (const auto* line : {&layers.feedback->message, &layers.feedback->email}) {
      line->update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
    }
    cx.defer_update([](Cabwright& w, Cx& cx) {
      if (kit::Window* win = cx.app().window(w.window_handle)) win->focus(w.focus);
    });
  }
  cx.notify();
}

void Cabwright::shut_feedback(kit::Window& window, Cx& cx) {
  if (!layers.feedback) return;
  const std::optional<kit::FocusHandle> before = layers.feedback->before;
  layers.feedback.reset();
  window.focus(before.value_or(focus));
  cx.notify();
}

kit::Node Cabwright::feedback_layer(const theme::Palette& p, kit::Window& window, Cx& cx) {
  auto weak = cx.weak();
  auto close = [weak](kit::Window& win, kit::App&) {
    weak.update([&](Cabwright& w, Cx& cx) { w.shut_feedback(win, cx); });
  };
  const window::feedback::Feedback& form = *layers.feedback;
  kit::Node card = ui::card(p).w(px(460)).child(kit::text("Feedback").weight(600).text_size(rems(1.0625)));
  if (form.sent) {
    card.child(kit::text("Sent. Thank you."))
        .child(kit::div().flex_row().justify_end().child(
            ui::small_button("Close (esc)", p).with_id("feedback close")
                .on_click([close](const kit::ClickEvent&, kit::Window& win, kit::App& app) { close(win, app); })));
    return ui::card_layer("feedback overlay", frame::Feedback, std::move(card), close, p);
  }
  if (form.note) card.child(kit::text(*form.note).with_id("feedback note").text_color(p.alarm));
  card.child(field("Message", "feedback message", input::view(form.message, window, {"feedback message line", 160.f}), p))
      .child(field("Email, if you'd like an answer", "feedback email",
                   input::view(form.email, window, {"feedback email line", std::nullopt}), p))
      .child(kit::text("Sends your message, the cabwright version and this system (OS), and your email if you add "
                       "it, to shuntr's PostHog in the EU. Nothing else is sent.")
                 .text_size(rems(0.8125))
                 .text_color(p.muted));
  const bool can = !form.sending && !trimmed(form.message.read().value()).empty();
  kit::Node send = kit::div()
                       .with_id("feedback send")
                       .padding_x(rems(0.75))
                       .padding_y(rems(0.25))
                       .rounded(6)
                       .bg(p.accent)
                       .text_color(p.on_accent)
                       .opacity(can ? 1.0f : 0.5f)
                       .cursor(can ? kit::Cursor::Pointer : kit::Cursor::NotAllowed)
                       .child(kit::text(form.sending ? "Sending\xe2\x80\xa6" : "Send \xe2\x86\xb5").weight(500));
  if (can) {
    send.on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
      weak.update([](Cabwright& w, Cx& cx) { w.send_feedback(cx); });
    });
  }
  card.child(kit::div()
                 .flex_row()
                 .justify_end()
                 .items_center()
                 .gap(rems(0.5))
                 .child(ui::small_button("Cancel (esc)", p).with_id("feedback cancel")
                            .on_click([close](const kit::ClickEvent&, kit::Window& win, kit::App& app) {
                              close(win, app);
                            }))
                 .child(std::move(send)));
  return ui::card_layer("feedback overlay", frame::Feedback, std::move(card), close, p);
}

kit::Node Cabwright::feedback_tile(const theme::Palette& p, kit::Window&, Cx& cx) {
  auto weak = cx.weak();
  return kit::div()
      .with_id("feedback")
      .flex_col()
      .items_center()
      .mx(rems(0.25))
      .padding_y(rems(0.375))
      .rounded(6)
      .cursor(kit::Cursor::Pointer)
      .tooltip(rail::tip("Send feedback to shuntr"))
      .on_click([weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
        weak.update([&](Cabwright& w, Cx& cx) { w.show_feedback(win, cx); });
      })
      .child(kit::text("\xe2\x9c\x8e").text_size(rems(1.125)))
      .child(kit::text("feedback").nowrap().text_size(rems(0.6875)).text_color(p.muted));
}

}  // namespace window
