/*
 * Turns script text into steps and finds the step that holds at a given call. parse_input_script
 * works line by line, handing JOY: tokens to a helper and leaving other key words to scan_code_of.
 * Because it accepts only rising call numbers, advance_to can walk the steps forward once, without
 * searching or going back.
 */
#include "input_script.h"

#include <charconv>
#include <sstream>

#include "key_names.h"

namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves stop short of end and fails, as do an empty text and a value too large for int64_t.
bool parse_number(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end;
}

// Applies one "JOY:..." token; false when it is malformed.
bool apply_joystick_token(const std::string& token, JoystickState& joystick, std::string& error) {
    // The caller has already matched "JOY:", so four characters are there to skip.
    const std::string control = token.substr(4);
    int64_t value = 0;
    if (control.size() > 1 && control[0] == 'B') {
        if (!parse_number(control.substr(1), value) || value < 0 || value > 31) {
            error = "joystick button must be JOY:B0 to JOY:B31, not " + token;
            return false;
        }
        // The range check above keeps the index within 0 to 31. 0x80 is also the value hold()
        // writes for a held key.
        joystick.buttons[value] = 0x80;
        return true;
    }
    if (control.size() > 2 && (control[0] == 'X' || control[0] == 'Y') && control[1] == '=') {
        if (!parse_number(control.substr(2), value) || value < -100 || value > 100) {
            error = "joystick axis must be JOY:X= or JOY:Y= with -100 to 100, not " + token;
            return false;
        }
        (control[0] == 'X' ? joystick.x : joystick.y) = static_cast<int32_t>(value);
        return true;
    }
    error = "unknown joystick control " + token;
    return false;
}

}  // namespace

bool parse_input_script(const std::string& text, InputScript& script, std::string& error) {
    script = InputScript{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Blank and comment lines are skipped below but still counted, so the number in an error
        // matches the line in an editor.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        };
        int64_t call = 0;
        if (!parse_number(word, call) || call < 0) return fail("expected a call number, not " + word);
        // A repeated call number is refused too: after a step at 10, the next must be at 11 or
        // later.
        if (!script.steps.empty() && static_cast<uint64_t>(call) <= script.steps.back().call) {
            return fail("call " + word + " does not come after the previous line's call");
        }
        // Each step starts empty and inherits nothing, so a line with just a call number releases
        // all keys and joystick controls.
        ScriptStep step;
        step.call = static_cast<uint64_t>(call);
        while (words >> word) {
            if (word == "FOCUS:off" || word == "FOCUS:on" || word == "PAUSE") {
                step.messages.push_back(word == "PAUSE"       ? WindowMessage::pause_key
                                        : word == "FOCUS:on" ? WindowMessage::focus_on
                                                             : WindowMessage::focus_off);
                continue;
            }
            if (word.rfind("JOY:", 0) == 0) {
                std::string reason;
                if (!apply_joystick_token(word, step.joystick, reason)) return fail(reason);
                script.uses_joystick = true;
                continue;
            }
            const int code = scan_code_of(word);
            if (code < 0) return fail("unknown key " + word);
            step.keys.push_back(code);
        }
        script.steps.push_back(step);
    }
    return true;
}

// Steps passed over in one jump are not returned, so their messages would be missed; the runner
// asks for each call in turn. The result points into the script's steps, which must stay unchanged
// while the cursor is in use.
const ScriptStep* advance_to(ScriptCursor& cursor, uint64_t call) {
    const std::vector<ScriptStep>& steps = cursor.script->steps;
    while (cursor.next < steps.size() && steps[cursor.next].call <= call) cursor.current = &steps[cursor.next++];
    return cursor.current;
}
