#include "audio/callbacks.h"

#include <algorithm>

namespace audio {

namespace {

std::size_t at_least_one(int channels) { return channels < 1 ? 1 : static_cast<std::size_t>(channels); }

float as_float(float s) { return s; }
float as_float(std::int16_t s) { return to_f32(s); }

template <class T>
T from_float(float s);
template <>
float from_float<float>(float s) {
  return s;
}
template <>
std::int16_t from_float<std::int16_t>(float s) {
  return to_i16(s);
}

}  // namespace

Capture::Capture(voice::Mic mic, int rate, int channels)
    : mic_(std::move(mic)), resampler_(static_cast<double>(rate) / RATE), channels_(at_least_one(channels)) {}

void Capture::heard(std::span<const float> samples) { mix(samples); }
void Capture::heard(std::span<const std::int16_t> samples) { mix(samples); }

template <class T>
void Capture::mix(std::span<const T> samples) {
  mono_.clear();
  // A shorter last run counts as a frame too.
  for (std::size_t at = 0; at < samples.size(); at += channels_) {
    const std::size_t end = std::min(at + channels_, samples.size());
    float sum = 0;
    for (std::size_t i = at; i < end; ++i) sum += as_float(samples[i]);
    mono_.push_back(sum / static_cast<float>(channels_));
  }
  resampled_.clear();
  resampler_.process(mono_, resampled_);
  outgoing_.insert(outgoing_.end(), resampled_.begin(), resampled_.end());
  pass_on();
}

void Capture::pass_on() {
  std::size_t at = 0;
  for (; outgoing_.size() - at >= BLOCK; at += BLOCK) {
    std::vector<std::int16_t> block(BLOCK);
    std::transform(outgoing_.begin() + static_cast<std::ptrdiff_t>(at),
                   outgoing_.begin() + static_cast<std::ptrdiff_t>(at + BLOCK), block.begin(), to_i16);
    // A block the session no longer takes is dropped.
    (void)mic_.send(std::move(block));
  }
  outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(at));
}

Render::Render(int channels, int rate, voice::SharedQueue queue)
    : resampler_(static_cast<double>(RATE) / rate), block_(STEP), floats_(STEP), queue_(std::move(queue)),
      channels_(at_least_one(channels)), rate_(rate) {
  std::lock_guard lock(queue_->mutex);
  epoch_ = queue_->queue.epoch;
}

void Render::fill(std::span<float> out) { write(out); }
void Render::fill(std::span<std::int16_t> out) { write(out); }

void Render::follow_epoch() {
  if (queue_->queue.epoch == epoch_) return;
  epoch_ = queue_->queue.epoch;
  ready_.clear();
  ready_at_ = 0;
  resampler_.reset(static_cast<double>(RATE) / rate_);
}

void Render::take_step() {
  std::fill(block_.begin(), block_.end(), std::int16_t{0});
  {
    std::lock_guard lock(queue_->mutex);
    follow_epoch();
    // What the queue lacks stays silence.
    queue_->queue.take(block_);
  }
  std::transform(block_.begin(), block_.end(), floats_.begin(), to_f32);
  scratch_.clear();
  resampler_.process(floats_, scratch_);
  ready_.insert(ready_.end(), scratch_.begin(), scratch_.end());
}

template <class T>
void Render::write(std::span<T> out) {
  const std::size_t frames = (out.size() + channels_ - 1) / channels_;
  {
    std::lock_guard lock(queue_->mutex);
    follow_epoch();
  }
  // The played part of `ready_` goes only when more is needed, so a callback moves memory
  // once rather than at every sample.
  if (ready_.size() - ready_at_ < frames) {
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(ready_at_));
    ready_at_ = 0;
    while (ready_.size() < frames) take_step();
  }
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const float s = ready_at_ < ready_.size() ? ready_[ready_at_++] : 0.0f;
    const T v = from_float<T>(s);
    const std::size_t end = std::min((frame + 1) * channels_, out.size());
    for (std::size_t i = frame * channels_; i < end; ++i) out[i] = v;
  }
}

}  // namespace audio
