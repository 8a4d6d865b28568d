// Input scripts: one line per change, "CALL KEY...": from the call numbered
// CALL the named keys (and joystick controls) are held, until the next line.
// FOCUS:off, FOCUS:on and PAUSE on a line are window messages, sent once at
// its call. '#' starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

enum class WindowMessage { focus_off, focus_on, pause_key };

struct ScriptStep {
    uint64_t call = 0;
    std::vector<int> keys;      // scan codes held
    JoystickState joystick;     // buttons held and axes
    std::vector<WindowMessage> messages;  // sent when the step begins
};

struct InputScript {
    std::vector<ScriptStep> steps;  // in rising call order
    bool uses_joystick = false;
};

// False with "line N: reason" in `error` for a malformed line.
bool parse_input_script(const std::string& text, InputScript& script, std::string& error);

// Walks a script call by call, in rising call order.
struct ScriptCursor {
    const InputScript* script = nullptr;
    size_t next = 0;
    const ScriptStep* current = nullptr;
};

// The step in force at `call`, or null before the first step.
const ScriptStep* advance_to(ScriptCursor& cursor, uint64_t call);
