// The window's side of a voice talk: starting and ending the session, its updates carried
// to the UI thread, the ticks that keep its words and meter and end it when it is no longer
// wanted, the requests it forwards as mail, and the audio devices.
#include <pthread.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "kit/channel.h"
#include "model/text.h"
#include "voice/words.h"
#include "window/cabwright.h"
#include "window/rail/post.h"
#include "window/talk/look.h"

namespace window {

namespace {

using S = model::Selected;
using U = voice::Update;

kit::Async<> relaying(kit::Weak<Cabwright> weak, std::uint64_t serial, kit::Receiver<bead::Heard> heard) {
  for (;;) {
    auto next = co_await heard.recv();
    if (!next) co_return;
    if (!weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.voice_heard(serial, std::move(*next), cx); })) co_return;
  }
}

kit::Async<> opening(kit::App& app, kit::Weak<Cabwright> weak, std::uint64_t serial,
                     std::function<util::Result<std::shared_ptr<audio::Devices>>(voice::Mic, voice::SharedQueue)> open,
                     voice::Mic mic, voice::SharedQueue queue) {
  // The job and its awaiter are named: GCC 12 destroys the temporaries of a co_await twice when
  // the frame goes while suspended there, or when the job is a lambda made in the expression.
  auto job = [open = std::move(open), mic = std::move(mic), queue = std::move(queue)]() mutable {
    if (!open) return util::Result<std::shared_ptr<audio::Devices>>(util::err("cabwright cannot open audio here"));
    return open(std::move(mic), std::move(queue));
  };
  auto running = app.background().run(std::move(job));
  auto answer = co_await running;
  // A window that is gone drops the answer, which closes any devices in it.
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.voice_plugged(serial, std::move(answer), cx); });
}

std::int64_t whole_seconds(model::Time from, model::Time to) {
  return std::chrono::duration_cast<std::chrono::seconds>(to - from).count();
}

}  // namespace

void Cabwright::toggle_voice(Cx& cx) {
  if (voice_talk) return end_voice(cx);
  auto conversation = open();
  if (!conversation) return;
  voice_refusal.reset();
  auto [updates_tx, updates_rx] = util::channel<voice::Update>();
  if (!means.voice) {
    cx.notify();
    return;
  }
  auto started = means.voice(settings.voice, settings_file, conversation->first, std::move(updates_tx));
  if (!started) {
    voice_refusal = std::move(started.error());
    cx.notify();
    return;
  }
  if (!started.value()) {
    cx.notify();
    return;
  }
  voice::Voice handle = std::move(*started.value());
  auto [heard_tx, heard_rx] = kit::channel<bead::Heard>();
  try {
    std::thread relay([updates = std::move(updates_rx), heard = std::move(heard_tx)]() mutable {
      bead::relay(updates, [&](bead::Heard h) { return heard.send(std::move(h)); });
    });
    pthread_setname_np(relay.native_handle(), "voice updates");
    relay.detach();
  } catch (const std::system_error& e) {
    voice_refusal = std::string("cabwright could not start the voice session: ") + e.what();
    cx.notify();
    return;
  }
  const std::uint64_t serial = ++talk_serial;
  state::Talk t;
  t.playback = handle.queue();
  t.handle.emplace(std::move(handle));
  t.party = conversation->first;
  t.serial = serial;
  t.last_activity = now();
  t.relay_task = cx.spawn(relaying(cx.weak(), serial, std::move(heard_rx)));
  voice_talk.emplace(std::move(t));
  cx.notify();
}

void Cabwright::end_voice(Cx& cx) {
  if (!voice_talk) return;
  state::Talk t = std::move(*voice_talk);
  voice_talk.reset();
  t.party.clear();
  t.playback.reset();
  t.relay_task.reset();
  t.devices.reset();
  // The session's thread is waited for on "voice hang-up", never here.
  if (t.handle) std::move(*t.handle).stop();
  cx.notify();
}

void Cabwright::voice_heard(std::uint64_t serial, bead::Heard heard, Cx& cx) {
  if (!voice_talk || voice_talk->serial != serial) return;
  const model::Time at = now();
  state::Talk& t = *voice_talk;
  auto* update = std::get_if<voice::Update>(&heard.value);
  if (update == nullptr) {
    const auto* c = shown_yard().model && shown_yard().model->selected
                        ? shown_yard().model->selected->as<S::Conversation>()
                        : nullptr;
    const bool moved = c == nullptr || c->name != t.party;
    const bool out_of_sight = means.hidden && means.hidden(cx.app());
    const std::int64_t limit = std::clamp<std::int64_t>(settings.voice_idle, 1, 60);
    const bool idle = t.live_since && !t.working && whole_seconds(t.last_activity, at) >= limit * 60;
    if (moved || out_of_sight || idle) return end_voice(cx);
    std::size_t samples = 0;
    if (t.playback) {
      std::lock_guard lock(t.playback->mutex);
      samples = t.playback->queue.samples.size();
    }
    const bool quiet = samples * 1000 / 64 < 375;
    voice::State next_state;
    if (!quiet) {
      t.last_speech = at;
      next_state.value = voice::State::Speaking;
    } else if (t.last_speech && at - *t.last_speech < std::chrono::milliseconds(600)) {
      next_state.value = voice::State::Speaking;
    } else {
      next_state.value = t.working ? voice::State::Working : voice::State::Listening;
    }
    std::string meter = t.live_since ? voice::meter(static_cast<std::uint64_t>(whole_seconds(*t.live_since, at))) : "";
    if (next_state == t.shown_state && meter == t.meter_text) return;
    t.shown_state = next_state;
    t.meter_text = std::move(meter);
    cx.notify();
    return;
  }
  if (std::holds_alternative<U::Started>(update->value)) {
    t.live_since = at;
    t.last_activity = at;
    t.meter_text = voice::meter(0);
    if (t.handle) voice_told(t.handle->microphone(), t.playback, serial, cx);
  } else if (std::holds_alternative<U::Interrupted>(update->value)) {
    t.last_speech.reset();
  } else if (auto* piece = std::get_if<U::Heard>(&update->value)) {
    t.caption.heard(piece->piece);
    t.refusal.reset();
    t.last_activity = at;
  } else if (std::holds_alternative<U::Taken>(update->value)) {
    t.caption.taken();
  } else if (auto* request = std::get_if<U::Request>(&update->value)) {
    return voice_request(serial, std::move(request->text), cx);
  } else if (std::holds_alternative<U::Ended>(update->value)) {
    return end_voice(cx);
  } else if (auto* failed = std::get_if<U::Failed>(&update->value)) {
    voice_refusal = model::plain(failed->sentence);
    return end_voice(cx);
  }
  cx.notify();
}

void Cabwright::voice_request(std::uint64_t serial, std::string words_said, Cx& cx) {
  if (!voice_talk || voice_talk->serial != serial) return;
  state::Talk& t = *voice_talk;
  t.last_activity = now();
  t.working = true;
  t.refusal.reset();
  auto conversation = open();
  if (!conversation || conversation->first != t.party) return end_voice(cx);
  // Nothing can go without a client or a target: said as when the yard is away, so the
  // session is not left working for good.
  if (reconnecting() || !shown_yard().client) {
    return voice_refused(serial, "the yard does not answer", "the yard is away, so nothing was sent", cx);
  }
  const std::string party = conversation->first;
  ask_in(
      shown_yard().key, cx,
      [target = conversation->second, words_said = std::move(words_said)](
          const api::Client& c, const std::string& user) { return rail::post(c, user, target, words_said, {}); },
      [serial, party](Cabwright& w, std::uint64_t yard_key, util::Result<std::vector<api::BlobRef>, rail::Unsent> r,
                      Cx& cx) {
        if (r) {
          w.change_in(yard_key, cx, [party](model::Model& m) { return m.sent(party); });
          return;
        }
        const std::string why = r.error().why;
        w.voice_refused(serial, why, "not sent to " + model::plain(party) + ": " + why, cx);
      });
  cx.notify();
}

void Cabwright::voice_told(voice::Mic mic, voice::SharedQueue queue, std::uint64_t serial, Cx& cx) {
  cx.spawn(opening(cx.app(), cx.weak(), serial, means.audio, std::move(mic), std::move(queue))).detach();
}

void Cabwright::voice_plugged(std::uint64_t serial, util::Result<std::shared_ptr<audio::Devices>> answer, Cx& cx) {
  if (!voice_talk || voice_talk->serial != serial) return;
  if (!answer) {
    voice_refusal = std::move(answer.error());
    return end_voice(cx);
  }
  voice_talk->devices.reset();
  voice_talk->devices = std::move(answer.value());
}

void Cabwright::voice_refused(std::uint64_t serial, const std::string& reason, std::string line, Cx& cx) {
  if (!voice_talk || voice_talk->serial != serial) return;
  if (voice_talk->handle) voice_talk->handle->refused(reason);
  voice_talk->working = false;
  voice_talk->last_activity = now();
  voice_talk->refusal = std::move(line);
  cx.notify();
}

std::optional<kit::Node> Cabwright::voice_refusal_line(const theme::Palette& p) const {
  if (!voice_refusal) return std::nullopt;
  return talk::small_line(model::plain(*voice_refusal), p.alarm).with_id("voice refusal");
}

void Cabwright::voice_event(const api::Event& e, Cx& cx) {
  if (!voice_talk || !shown_yard().model) return;
  auto text = shown_yard().model->answer_in(e, voice_talk->party);
  if (!text || e.seq <= voice_talk->answered) return;
  voice_talk->answered = e.seq;
  voice_talk->working = false;
  voice_talk->last_activity = now();
  if (voice_talk->handle) voice_talk->handle->answered(*text);
  cx.notify();
}

void Cabwright::voice_news(const std::vector<model::News>& items) {
  if (!voice_talk || !voice_talk->handle || !shown_yard().model) return;
  for (const auto& item : items) {
    if (item.kind == model::Kind::Decisions && item.from == voice_talk->party) {
      voice_talk->handle->asked(shown_yard().model->secret_ask(item));
    }
  }
}

void Cabwright::voice_trouble_began(Cx& cx) {
  if (!voice_talk || !voice_talk->working) return;
  voice_refused(voice_talk->serial, "the yard does not answer", "the yard went away, so its answer will not be spoken",
                cx);
}

}  // namespace window
