// The page's key choice: the two layouts it offers (the original's keypad
// and the setup tool's laptop keys), one key per action, and the names of the
// keys, all from the tables the setup tool uses. Each choice is saved into
// the settings file's bindings (bytes 6 to 69) and reaches a game that is
// running at once.
#include "web_keys.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "core/game.h"
#include "files/files.h"
#include "setup/bindings_file.h"
#include "setup/setup_choices.h"

namespace {

Game* game_with_keys = nullptr;

enum Layout { keypad_layout = 0, laptop_layout = 1, other_layout = 2 };

Bindings layout_bindings(Bindings bindings, int layout) {
    if (layout == laptop_layout) {
        apply_laptop_keys(bindings);
    } else {
        const Bindings defaults = default_bindings();
        std::copy(std::begin(defaults.key), std::end(defaults.key), bindings.key);
    }
    return bindings;
}

// Bytes 6 to 69 written in place, as the page's sound switch writes byte 5:
// the setup tool's replace of the whole file ends with an fsync, which in
// this build would wait on the browser's storage in the middle of a call from
// the page. The page stores the folder itself afterwards.
bool write_bindings(const Bindings& bindings) {
    return write_file_at(settings_path, bindings_offset, binding_bytes(bindings)).ok();
}

// 0 saved, 1 the file cannot be written.
int save(const Bindings& bindings) {
    if (load_bindings(settings_path).status != BindingsRead::ok || !write_bindings(bindings)) return 1;
    if (game_with_keys != nullptr) {
        std::copy(std::begin(bindings.key), std::end(bindings.key), game_with_keys->key_binding);
    }
    return 0;
}

}  // namespace

void take_keys_to(Game* game) { game_with_keys = game; }

extern "C" {

// The layout the bindings are: 0 keypad, 1 laptop, 2 another.
EMSCRIPTEN_KEEPALIVE int web_key_layout() {
    const Bindings bindings = load_bindings(settings_path).bindings;
    for (int layout : {keypad_layout, laptop_layout}) {
        if (layout_bindings(bindings, layout) == bindings) return layout;
    }
    return other_layout;
}

EMSCRIPTEN_KEEPALIVE int web_choose_key_layout(int layout) {
    return save(layout_bindings(load_bindings(settings_path).bindings, layout));
}

EMSCRIPTEN_KEEPALIVE int web_bind_key(int action, int code) {
    if (action < 0 || action >= 8 || code <= 0 || code > 255) return 1;
    Bindings bindings = load_bindings(settings_path).bindings;
    bindings.key[action] = static_cast<uint32_t>(code);
    return save(bindings);
}

EMSCRIPTEN_KEEPALIVE int web_key_of_action(int action) {
    if (action < 0 || action >= 8) return 0;
    return static_cast<int>(load_bindings(settings_path).bindings.key[action]);
}

// A key as a person reads it: "Keypad 1", "Z".
EMSCRIPTEN_KEEPALIVE const char* web_key_text(int code) {
    static std::string text;
    text = key_text(static_cast<uint32_t>(code));
    return text.c_str();
}

// The name of an action on the command line ("fire", "left"), for the page
// to find the actions by; "" past the last.
EMSCRIPTEN_KEEPALIVE const char* web_action_name(int action) {
    return action >= 0 && action < static_cast<int>(action_names.size()) ? action_names[action].id : "";
}
}
