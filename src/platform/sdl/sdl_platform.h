// The desktop platform: SDL's window, clock, keyboard, joysticks and audio,
// with FluidSynth for the music.
#pragma once

#include <memory>

#include "platform/audio_platform.h"
#include "platform/platform.h"
#include "platform/port/port_command_line.h"

// The options from load_port_options; the default shows the game as the original
// did and saves nothing.
std::unique_ptr<Platform> make_sdl_platform(const PortStart& port = {});

std::unique_ptr<AudioPlatform> make_sdl_audio();
