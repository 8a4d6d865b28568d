// One joystick, as the game reads it: a game controller known to SDL by its
// named controls, any other joystick by its raw axes, buttons and first hat.
// Plugged in late or pulled out, it is picked up or dropped as SDL reports it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"

struct SdlJoystick {
    bool subsystems = false;  // SDL's joystick and game controller subsystems are up
    bool wanted = false;      // the game looks for a joystick: take one that is plugged in
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // the device, also when it is a controller
    SDL_JoystickID instance = -1;
};

// Full travel -32768..32767 becomes exactly -100..100.
int32_t scale_axis(int16_t value);

bool start_joystick_subsystems(SdlJoystick& joystick);
// Opens the first attached joystick that SDL can open; true when one is open.
bool open_joystick_device(SdlJoystick& joystick);
bool read_joystick_device(SdlJoystick& joystick, JoystickState& state);
// Device arrivals and removals.
void handle_joystick_event(SdlJoystick& joystick, const SDL_Event& event);
void close_joystick_device(SdlJoystick& joystick);
void stop_joystick_subsystems(SdlJoystick& joystick);
