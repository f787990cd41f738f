#include "voice/pulse_audio_input.h"

#include <pulse/error.h>
#include <pulse/thread-mainloop.h>
#include <pulse/stream.h>

#include "core/build_config.h"

namespace quorvel {

namespace {

bool settled(pa_context_state_t state) {
  return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

bool settled(pa_stream_state_t state) { return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state); }

}  // namespace

PulseAudioInput::PulseAudioInput(std::string streamName) : streamName_(std::move(streamName)) {}

PulseAudioInput::~PulseAudioInput() { stop(); }

AudioInputError PulseAudioInput::failure(bool noInput) {
  int code = context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL;
  return {noInput || code == PA_ERR_NOENTITY, std::string(pa_strerror(code)) + "."};
}

std::optional<AudioInputError> PulseAudioInput::start(const AudioFormat& format, BufferHandler onBuffer,
                                                      EndHandler onEnded) {
  stop();
  onBuffer_ = std::move(onBuffer);
  onEnded_ = std::move(onEnded);
  loop_ = pa_threaded_mainloop_new();
  if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
    stop();
    return AudioInputError{false, "The sound client could not start."};
  }
  pa_threaded_mainloop_lock(loop_);
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), build::appName);
  std::optional<AudioInputError> error;
  if (!context_) {
    error = AudioInputError{false, "The sound client could not start."};
  } else {
    pa_context_set_state_callback(context_, &PulseAudioInput::contextStateChanged, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      error = failure(true);
    } else {
      while (!settled(pa_context_get_state(context_))) pa_threaded_mainloop_wait(loop_);
      if (pa_context_get_state(context_) != PA_CONTEXT_READY) error = failure(true);
    }
  }
  if (!error) {
    pa_sample_spec spec{format.sample == SampleFormat::float32 ? PA_SAMPLE_FLOAT32NE : PA_SAMPLE_S16NE,
                        static_cast<uint32_t>(format.rate), 1};
    std::size_t sampleBytes = format.sample == SampleFormat::float32 ? 4 : 2;
    pa_buffer_attr attributes{static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), static_cast<uint32_t>(-1),
                              static_cast<uint32_t>(-1),
                              static_cast<uint32_t>(format.framesPerBuffer * sampleBytes)};
    stream_ = pa_stream_new(context_, streamName_.c_str(), &spec, nullptr);
    if (!stream_) {
      error = failure(false);
    } else {
      pa_stream_set_state_callback(stream_, &PulseAudioInput::streamStateChanged, this);
      pa_stream_set_read_callback(stream_, &PulseAudioInput::streamReadable, this);
      if (pa_stream_connect_record(stream_, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
        error = failure(false);
      } else {
        while (!settled(pa_stream_get_state(stream_))) pa_threaded_mainloop_wait(loop_);
        if (pa_stream_get_state(stream_) != PA_STREAM_READY) error = failure(false);
        else recording_ = true;
      }
    }
  }
  pa_threaded_mainloop_unlock(loop_);
  if (error) stop();
  return error;
}

void PulseAudioInput::stop() {
  if (!loop_) return;
  pa_threaded_mainloop_lock(loop_);
  recording_ = false;
  if (stream_) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
}

void PulseAudioInput::contextStateChanged(pa_context*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseAudioInput*>(self)->loop_, 0);
}

void PulseAudioInput::streamStateChanged(pa_stream* stream, void* self) {
  auto* input = static_cast<PulseAudioInput*>(self);
  pa_threaded_mainloop_signal(input->loop_, 0);
  if (input->recording_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
    input->recording_ = false;
    if (input->onEnded_) input->onEnded_();
  }
}

void PulseAudioInput::streamReadable(pa_stream* stream, std::size_t, void* self) {
  auto* input = static_cast<PulseAudioInput*>(self);
  while (pa_stream_readable_size(stream) > 0) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
    // A hole in the stream (no data but a length) is skipped.
    if (data && input->onBuffer_) input->onBuffer_(data, bytes);
    pa_stream_drop(stream);
  }
}

}  // namespace quorvel
