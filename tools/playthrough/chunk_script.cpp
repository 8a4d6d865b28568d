/*
 * Turns a piece's keys, one set per call, into script text and back. Writing compresses: a line
 * appears only where the keys differ from the call before. Reading takes the header fields itself,
 * lets parse_input_script split the whole text into steps, then spreads each step's keys over the
 * calls up to the next step. Both directions find keys through the same binding and the same
 * numbering of the four actions.
 */
#include "chunk_script.h"

#include <fstream>
#include <sstream>

#include "input/input.h"
#include "input_script.h"
#include "key_names.h"

namespace {

const char* const key_names[] = {"NUMPAD1", "NUMPAD2", "LEFT", "RIGHT"};
// The index k is shared with held and hold: 0 fire, 1 jump, 2 left, 3 right. Reorder all three
// together.
const Action key_actions[] = {action_fire, action_jump, action_left, action_right};

// The binding's key by its name where the runner knows it by one of the four
// default names, else by its number.
std::string name_of(uint32_t code) {
    for (const char* name : key_names) {
        if (scan_code_of(name) == static_cast<int>(code)) return name;
    }
    return std::to_string(code);
}

bool held(const Keys& keys, int k) { return k == 0 ? keys.fire : k == 1 ? keys.jump : k == 2 ? keys.left : keys.right; }

void hold(Keys& keys, int k) { (k == 0 ? keys.fire : k == 1 ? keys.jump : k == 2 ? keys.left : keys.right) = true; }

// "# field: value" in the header.
bool header_value(const std::string& text, const std::string& field, std::string& value) {
    // The first matching line wins and only its first word is read, so an about line starting with
    // "calls:" would hide the real field.
    std::istringstream in(text);
    const std::string prefix = "# " + field + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::istringstream rest(line.substr(prefix.size()));
        return static_cast<bool>(rest >> value);
    }
    return false;
}

}  // namespace

std::string chunk_text(const Chunk& chunk, const uint32_t key_binding[8]) {
    std::ostringstream out;
    for (const std::string& line : chunk.about) out << "# " << line << "\n";
    out << "# calls: " << chunk.inputs.size() << "\n";
    out << "# play: " << chunk.play << "\n";
    if (!chunk.clear.empty()) out << "# clear: " << chunk.clear << "\n";
    for (size_t call = 0; call < chunk.inputs.size(); ++call) {
        // Right held for calls 0 and 1 and released at 2 gives two lines, one for call 0 and a
        // bare "2".
        if (call > 0 && chunk.inputs[call] == chunk.inputs[call - 1]) continue;
        out << call;
        for (int k = 0; k < 4; ++k) {
            if (held(chunk.inputs[call], k)) out << ' ' << name_of(key_binding[key_actions[k]]);
        }
        out << "\n";
    }
    return out.str();
}

bool read_chunk(const std::string& path, const uint32_t key_binding[8], Chunk& chunk, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::string calls, play;
    if (!header_value(text, "calls", calls) || !header_value(text, "play", play)) {
        error = path + ": the header lacks its calls or play line";
        return false;
    }
    // Optional, so a missing line is no error.
    header_value(text, "clear", chunk.clear);
    InputScript script;
    if (!parse_input_script(text, script, error)) {
        error = path + ": " + error;
        return false;
    }
    chunk.play = std::stoull(play);
    chunk.inputs.assign(std::stoull(calls), Keys{});
    for (size_t s = 0; s < script.steps.size(); ++s) {
        Keys keys;
        for (int code : script.steps[s].keys) {
            int k = 0;
            while (k < 4 && key_binding[key_actions[k]] != static_cast<uint32_t>(code)) ++k;
            if (k == 4) {
                error = path + ": a key the game is not played with: " + std::to_string(code);
                return false;
            }
            hold(keys, k);
        }
        // The last step lasts to the declared end. With 5 calls and steps at 0 and 3, the first
        // fills calls 0 to 2 and the second 3 and 4.
        const uint64_t until = s + 1 < script.steps.size() ? script.steps[s + 1].call : chunk.inputs.size();
        for (uint64_t call = script.steps[s].call; call < until && call < chunk.inputs.size(); ++call) chunk.inputs[call] = keys;
    }
    return true;
}
