#include "platform/sdl/sdl_joystick_watch.h"

#include "platform/sdl/sdl_joystick.h"

struct JoystickWatch {
    SdlJoystick joystick;
};

JoystickWatch* start_joystick_watch() {
    // SDL would turn SIGINT and SIGTERM into a quit event, which a tool
    // without SDL's window never reads: Ctrl+C and kill must end it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto* watch = new JoystickWatch;
    if (!start_joystick_subsystems(watch->joystick)) {
        delete watch;
        return nullptr;
    }
    open_joystick_device(watch->joystick);
    return watch;
}

bool read_joystick_watch(JoystickWatch& watch, JoystickState& state) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_joystick_event(watch.joystick, event);
    SDL_GameControllerUpdate();
    return read_joystick_device(watch.joystick, state);
}

std::string joystick_watch_name(JoystickWatch& watch) {
    if (watch.joystick.joystick == nullptr) return "";
    const char* name = watch.joystick.controller != nullptr ? SDL_GameControllerName(watch.joystick.controller)
                                                            : SDL_JoystickName(watch.joystick.joystick);
    return name != nullptr ? name : "";
}

void stop_joystick_watch(JoystickWatch* watch) {
    if (watch == nullptr) return;
    stop_joystick_subsystems(watch->joystick);
    delete watch;
}
