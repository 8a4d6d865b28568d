// PLACEHOLDER: replaced by the Part that owns this file.
#include "platform/audio_platform.h"
std::unique_ptr<AudioPlatform> make_sdl_audio() { return nullptr; }
