// Holds the platform's audio lock for one change of what the stream mixes.
#pragma once

#include "core/game.h"
#include "platform/audio_platform.h"

class AudioLock {
public:
    explicit AudioLock(Game& game) : audio_(game.platform->audio()) { audio_.lock(); }
    ~AudioLock() { audio_.unlock(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    AudioPlatform& audio_;
};
