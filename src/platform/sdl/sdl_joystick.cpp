/*
 * Finds, opens and reads one joystick, kept in an SdlJoystick that its caller owns. Opening takes
 * the first device that works and remembers that one is wanted, so that device events fed in later
 * can fill an empty slot or replace a device that was pulled out. Each read starts from a cleared
 * state and goes through either the controller's named controls or the raw axes, hat and buttons,
 * both ending in the same -100..100 directions and 0x80 button bytes.
 */
#include "platform/sdl/sdl_joystick.h"

#include <algorithm>

#include "platform/sdl/sdl_joystick_watch.h"

namespace {

constexpr uint8_t held = 0x80;
constexpr int32_t full_left = -100;
constexpr int32_t full_right = 100;

// Game controller buttons in the game's button order: the face buttons first
// (fire and jump are buttons 0 and 1 by default), then the rest. The d-pad
// is the stick.
constexpr SDL_GameControllerButton controller_buttons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};
// The two triggers follow the buttons, held past half their travel.
constexpr SDL_GameControllerAxis controller_triggers[] = {SDL_CONTROLLER_AXIS_TRIGGERLEFT,
                                                          SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
constexpr int16_t trigger_half = 16384;

// A pushed direction pad wins over the stick on its axis.
int32_t direction(bool negative, bool positive, int32_t stick) {
    if (negative && !positive) return full_left;
    if (positive && !negative) return full_right;
    // Neither side pressed, or both at once, leaves the axis to the stick.
    return stick;
}

void read_controller(SDL_GameController* controller, JoystickState& state) {
    state.x = direction(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                        SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                        scale_axis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX)));
    // Up takes the negative end, -100, because SDL's vertical axis grows downwards.
    state.y = direction(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP),
                        SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                        scale_axis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY)));
    // One index runs through both tables: the 17 buttons fill entries 0 to 16, the triggers 17 and
    // 18.
    int next = 0;
    for (SDL_GameControllerButton button : controller_buttons) {
        state.buttons[next++] = SDL_GameControllerGetButton(controller, button) ? held : 0;
    }
    for (SDL_GameControllerAxis trigger : controller_triggers) {
        state.buttons[next++] = SDL_GameControllerGetAxis(controller, trigger) > trigger_half ? held : 0;
    }
}

}  // namespace

// Splits a code the way read_controller numbers them, so the two must change together: 0 is the A
// button, 17 the left trigger, 19 has no name.
std::string controller_button_name(int code) {
    constexpr int button_count = static_cast<int>(std::size(controller_buttons));
    if (code >= 0 && code < button_count) {
        const char* name = SDL_GameControllerGetStringForButton(controller_buttons[code]);
        return name != nullptr ? name : "";
    }
    if (code >= button_count && code < button_count + static_cast<int>(std::size(controller_triggers))) {
        return SDL_GameControllerGetStringForAxis(controller_triggers[code - button_count]);
    }
    return "";
}

namespace {

void read_raw_joystick(SDL_Joystick* joystick, JoystickState& state) {
    const int axes = SDL_JoystickNumAxes(joystick);
    const uint8_t hat = SDL_JoystickNumHats(joystick) > 0 ? SDL_JoystickGetHat(joystick, 0) : SDL_HAT_CENTERED;
    // The hat is a bit mask, so a diagonal sets a direction on both axes.
    state.x = direction(hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT,
                        axes > 0 ? scale_axis(SDL_JoystickGetAxis(joystick, 0)) : 0);
    state.y = direction(hat & SDL_HAT_UP, hat & SDL_HAT_DOWN,
                        axes > 1 ? scale_axis(SDL_JoystickGetAxis(joystick, 1)) : 0);
    // Buttons beyond the state's array are dropped; entries the device lacks stay zero from the
    // reset before the read.
    const int buttons = std::min<int>(SDL_JoystickNumButtons(joystick), std::size(state.buttons));
    for (int i = 0; i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(joystick, i) ? held : 0;
}

bool open_device(SdlJoystick& joystick, int index) {
    if (SDL_IsGameController(index)) {
        joystick.controller = SDL_GameControllerOpen(index);
        if (joystick.controller != nullptr) joystick.joystick = SDL_GameControllerGetJoystick(joystick.controller);
    } else {
        joystick.joystick = SDL_JoystickOpen(index);
    }
    if (joystick.joystick == nullptr) {
        // Also lets go of a controller that opened but gave no joystick.
        close_joystick_device(joystick);
        return false;
    }
    joystick.instance = SDL_JoystickInstanceID(joystick.joystick);
    return true;
}

}  // namespace

// Each sign has its own divisor because the negative side reaches one step further. Division drops
// the fraction towards zero: 16384 gives 50, and anything from -327 to 327 gives 0.
int32_t scale_axis(int16_t value) {
    const int32_t v = value;
    return v >= 0 ? v * 100 / 32767 : v * 100 / 32768;
}

bool start_joystick_subsystems(SdlJoystick& joystick) {
    // SDL counts the starts of a subsystem, so it is started once here to match the single quit in
    // stop_joystick_subsystems.
    if (!joystick.subsystems) joystick.subsystems = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    return joystick.subsystems;
}

bool open_joystick_device(SdlJoystick& joystick) {
    // Set before anything can fail, so that a joystick plugged in later is still taken.
    joystick.wanted = true;
    if (!start_joystick_subsystems(joystick)) return false;
    if (joystick.joystick != nullptr) return true;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (open_device(joystick, index)) return true;
    }
    return false;
}

bool read_joystick_device(SdlJoystick& joystick, JoystickState& state) {
    if (joystick.joystick == nullptr) return false;
    // Catches a device that went away before its removal event was handled; `state` is then left
    // untouched.
    if (!SDL_JoystickGetAttached(joystick.joystick)) {
        close_joystick_device(joystick);
        return false;
    }
    state = JoystickState{};
    if (joystick.controller != nullptr) {
        read_controller(joystick.controller, state);
    } else {
        read_raw_joystick(joystick.joystick, state);
    }
    return true;
}

void handle_joystick_event(SdlJoystick& joystick, const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
            // A controller's arrival can raise both kinds of event; once the first has opened it,
            // the second finds the slot taken. Here `which` is a device index.
            if (joystick.wanted && joystick.joystick == nullptr) open_device(joystick, event.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (joystick.wanted && joystick.joystick == nullptr) open_device(joystick, event.cdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            // On removal `which` is an instance id instead, so losing some other device changes
            // nothing.
            if (joystick.joystick != nullptr && event.jdevice.which == joystick.instance) {
                close_joystick_device(joystick);
                open_joystick_device(joystick);  // another one may still be plugged in
            }
            break;
        default: break;
    }
}

void close_joystick_device(SdlJoystick& joystick) {
    // The controller owns its joystick, so closing both would close the device twice.
    if (joystick.controller != nullptr) {
        SDL_GameControllerClose(joystick.controller);
    } else if (joystick.joystick != nullptr) {
        SDL_JoystickClose(joystick.joystick);
    }
    joystick.controller = nullptr;
    joystick.joystick = nullptr;
    joystick.instance = -1;
}

void stop_joystick_subsystems(SdlJoystick& joystick) {
    // The device has to be closed while its subsystem is still running.
    close_joystick_device(joystick);
    joystick.wanted = false;
    if (joystick.subsystems) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    joystick.subsystems = false;
}
