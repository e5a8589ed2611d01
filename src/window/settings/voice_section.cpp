// The voice section: the switch, the key kept beside the settings, and the idle minutes.
#include <utility>

#include "input/text.h"
#include "util/utf8.h"
#include "window/settings/row.h"
#include "window/settings/sections.h"
#include "window/ui/ui.h"
#include "yard/kept.h"

namespace window {

void Cabwright::voice_on(bool on, Cx& cx) {
  if (!on) {
    end_voice(cx);
    voice_refusal.reset();
  }
  settings::Settings next = settings;
  next.voice = on;
  set(std::move(next), cx);
}

void Cabwright::submit_voice_key(Cx& cx) {
  // The line is empty whatever follows, and the taken text is wiped before it is freed.
  std::string typed =
      voice_key_line.update([](input::Line& l, kit::Context<input::Line>& lx) { return l.take_text(lx); });
  cx.notify();
  if (util::utf8::trim(typed).empty()) {
    settings_panel.voice_message = "A key is wanted: your OpenAI project's.";
  } else if (!settings_file) {
    settings_panel.voice_message = "There is no home directory to keep the voice key in. Set CABWRIGHT_OPENAI_KEY.";
  } else {
    auto kept = yard::keep_voice_key(std::filesystem::path(*settings_file).replace_filename("voice.key"), typed);
    if (kept) {
      settings_panel.voice_message.reset();
    } else {
      settings_panel.voice_message = kept.error();
    }
  }
  input::wipe(typed);
}

namespace prefs {

namespace {

constexpr std::uint8_t IDLE[] = {2, 5, 10, 30};

}  // namespace

kit::Node voice_section(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  const auto weak = cx.weak();
  kit::Node row = setting_row("voice", "Talk with the yard by voice, in the open conversation", p);
  std::vector<kit::Node> turn;
  for (bool on : {false, true}) {
    const std::string word = on ? "on" : "off";
    turn.push_back(ui::segment(word, w.settings.voice == on, p).with_id("voice " + word)
                       .on_click(on_window(weak, [on](Cabwright& w, Cabwright::Cx& cx) { w.voice_on(on, cx); })));
  }
  row.child(controls().child(ui::segmented(std::move(turn), p)));
  if (w.settings.voice) row.child(plain_line("voice is on").with_id("voice is on"));
  if (auto refusal = w.voice_refusal_line(p)) row.child(std::move(*refusal));

  kit::Node key = field("key", w.voice_key_line, "voice key", cx.app().window(w.window_handle), p);
  key.child(ui::small_button("save (enter)", p).with_id("voice save")
                .on_click(on_window(weak, [](Cabwright& w, Cabwright::Cx& cx) { w.submit_voice_key(cx); })));
  row.child(std::move(key));
  if (w.settings_panel.voice_message) row.child(plain_line(*w.settings_panel.voice_message).with_id("voice message"));

  std::vector<kit::Node> idle;
  for (std::uint8_t minutes : IDLE) {
    const std::string n = std::to_string(minutes);
    idle.push_back(ui::segment(n + " min", w.settings.voice_idle == minutes, p).with_id("voice idle " + n)
                       .on_click(on_window(weak, [minutes](Cabwright& w, Cabwright::Cx& cx) {
                         settings::Settings next = w.settings;
                         next.voice_idle = minutes;
                         w.set(std::move(next), cx);
                       })));
  }
  row.child(kit::div().flex_row().items_center().gap(kit::rems(0.5))
                .child(kit::text("ends after").w(kit::rems(6)).flex_none().text_color(p.muted))
                .child(ui::segmented(std::move(idle), p)));
  row.child(small("with nobody speaking and nothing waited for, since OpenAI bills a session by the second", p.muted));
  row.child(small("Microphone audio from this machine streams to OpenAI during a voice session you start, with what "
                  "you say, the yard's name and the name of who you are talking with, and what they answer in the "
                  "open conversation. The voice speaks answers in its own words, which may differ from the mail; "
                  "the written mail in the conversation is the record. No saved session is kept with store off, but "
                  "what was said may appear in OpenAI's abuse-monitoring logs, kept for up to 30 days by default. "
                  "Your key stays on this machine, in a file beside the settings. Nothing is sent while voice is "
                  "off, or while no session stands.",
                  p.muted));
  return row;
}

}  // namespace prefs

}  // namespace window
