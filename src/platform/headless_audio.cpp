/*
 * Keeps the game's fill callback between open_output and close_output without a sound device, and
 * runs it only when render is called.
 */
#include "platform/headless_audio.h"

int HeadlessAudio::open_output(int rate, AudioFill fill, void* user) {
    if (output_fails) return 0;
    (void)rate;
    fill_ = fill;
    user_ = user;
    output_open = true;
    ++outputs_opened;
    return output_rate;
}

void HeadlessAudio::close_output() {
    fill_ = nullptr;
    user_ = nullptr;
    output_open = false;
}

std::unique_ptr<MusicSynth> HeadlessAudio::create_synth(int rate) {
    (void)rate;
    if (synth_fails) return nullptr;
    ++synths_created;
    return nullptr;
}

void HeadlessAudio::note_event(const char* what, int which) {
    events.push_back({what, which, clock_ms ? *clock_ms : 0});
}

std::vector<int16_t> HeadlessAudio::render(int frames) {
    // Two samples a frame, zeroed first, so with no callback set the caller gets silence: 100
    // frames give 200 zeros.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
    if (fill_ != nullptr) fill_(user_, out.data(), frames);
    return out;
}
