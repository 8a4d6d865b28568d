// Any text offered as the headless runner's input script, and as a call list
// (--dump, --snapshot): each is refused with a reason or accepted, and an
// accepted one is walked as the runner walks it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "call_list.h"
#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    InputScript script;
    if (parse_input_script(text, script, error)) {
        ScriptCursor cursor{&script};
        uint64_t last = 0;
        for (const ScriptStep& step : script.steps) {
            if (step.call < last) __builtin_trap();  // the steps rise
            last = step.call;
        }
        for (uint64_t call = 0; call < 1000; call += 7) advance_to(cursor, call);
        advance_to(cursor, last);
    } else if (error.empty()) {
        __builtin_trap();
    }
    CallList list;
    error.clear();
    if (parse_call_list(text, list, error)) {
        for (uint64_t call : {uint64_t{0}, uint64_t{1}, uint64_t{99}, uint64_t{1} << 40, ~uint64_t{0}}) contains(list, call);
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
