// The sound output of the web build, on the page's audio worklet.
#pragma once

#include <memory>

#include "platform/audio_platform.h"

std::unique_ptr<AudioPlatform> make_web_audio();
