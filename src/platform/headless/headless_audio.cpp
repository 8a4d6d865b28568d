/*
 * Produces sound only when render is called, on the caller's thread. open_output stores the fill
 * callback, render runs it and close_output clears it, all under the mutex that lock and unlock
 * also use, so close_output waits for a fill in progress.
 */
#include "platform/headless/headless_audio.h"

#ifdef _WIN32
#include "platform/windows/midi_out_synth.h"
#else
#include "platform/synth/fluid_synth.h"
#endif

int HeadlessAudio::open_output(int rate, AudioFill fill, void* user) {
    (void)rate;
    // The requested rate is ignored: the caller has to mix at the returned output_rate.
    if (output_fails) return 0;
    std::lock_guard<std::mutex> hold(mutex_);
    fill_ = fill;
    user_ = user;
    output_open = true;
    ++outputs_opened;
    return output_rate;
}

void HeadlessAudio::close_output() {
    std::lock_guard<std::mutex> hold(mutex_);
    fill_ = nullptr;
    user_ = nullptr;
    output_open = false;
}

void HeadlessAudio::pause_output(bool paused) {
    std::lock_guard<std::mutex> hold(mutex_);
    output_paused = paused;
}

std::unique_ptr<MusicSynth> HeadlessAudio::create_synth(int rate) {
    if (synth_fails) return nullptr;
#ifdef _WIN32
    (void)rate;
    std::unique_ptr<MusicSynth> synth = make_silent_sequenced_synth();
#else
    std::unique_ptr<MusicSynth> synth = make_fluid_synth(rate);
#endif
    if (synth) ++synths_created;
    return synth;
}

void HeadlessAudio::note_event(const char* what, int which) {
    // Without a clock, events carry tick 0.
    events.push_back({what, which, clock_ms ? *clock_ms : 0});
}

std::vector<int16_t> HeadlessAudio::render(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
    std::lock_guard<std::mutex> hold(mutex_);
    // The buffer starts zeroed, so skipping the fill yields silence. The fill must not call lock
    // itself, because the mutex is already held and is not recursive.
    if (fill_ != nullptr && !output_paused) fill_(user_, out.data(), frames);
    return out;
}

// FluidSynth reads a soundfont's samples on OpenMP threads whose
// synchronisation ThreadSanitizer cannot see; only its own reports are kept
// out, so races in the mix still show.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libgomp.so.1\n"; }
