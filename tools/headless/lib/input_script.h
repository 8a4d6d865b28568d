// Input scripts: one line per change, "CALL KEY...": from the run_scene() call
// numbered CALL the named keys (and joystick controls) are held, until the
// next line. '#' starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct ScriptStep {
    uint64_t call = 0;
    std::vector<int> keys;      // scan codes held
    JoystickState joystick;     // buttons held and axes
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
