/*
 * Reads and writes the key and joystick bindings held as a 64-byte block inside the settings file.
 * Loading lays the file's bytes over the defaults and reports a status, which bindings_problem
 * turns into text. Saving reads the existing file, replaces only that block and writes the whole
 * file back.
 */
#include "setup/bindings_file.h"

#include <algorithm>
#include <vector>

#include "files/files.h"
#include "shell/settings.h"

namespace {

constexpr size_t bindings_bytes = 64;

void put_u32(uint8_t* bytes, uint32_t value) {
    // Lowest byte first, whatever the machine's own order: 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string unchanged(const std::string& path, const std::string& why) {
    return path + ": " + why + "; nothing was changed";
}

std::string short_file_text(const std::string& path, size_t length) {
    return path + " is " + std::to_string(length) + " bytes long, not " + std::to_string(settings_length) +
           ": the game takes the default binding for every byte that is missing";
}

}  // namespace

std::vector<uint8_t> binding_bytes(const Bindings& bindings) {
    std::vector<uint8_t> bytes(bindings_bytes);
    for (int i = 0; i < 8; ++i) {
        put_u32(&bytes[4 * i], bindings.key[i]);
        // Keys fill bytes 0 to 31 and joystick entries bytes 32 to 63, so joy[7] starts at byte
        // 60.
        put_u32(&bytes[32 + 4 * i], bindings.joy[i]);
    }
    return bytes;
}

Bindings default_bindings() {
    Bindings bindings{};
    std::copy(std::begin(default_key_binding), std::end(default_key_binding), bindings.key);
    std::copy(std::begin(default_joy_binding), std::end(default_joy_binding), bindings.joy);
    return bindings;
}

BindingsLoad load_bindings(const std::string& path) {
    BindingsLoad load;
    std::vector<uint8_t> bytes;
    const FileResult read = read_file_limited(path, largest_settings_file, bytes);
    if (!read.ok()) {
        // Only a missing file gets its own status, because its message differs. Other read
        // failures carry their reason in load.error.
        load.status = read.fault == FileFault::missing ? BindingsRead::missing : BindingsRead::unreadable;
        load.error = read.reason;
        return load;
    }
    load.length = bytes.size();
    load.status = bytes.size() < settings_length ? BindingsRead::short_file : BindingsRead::ok;
    // Byte by byte over the defaults, as the game's reader does.
    std::vector<uint8_t> fields = binding_bytes(load.bindings);
    // Stops at the end of a short file and keeps the default for each missing byte. A file that
    // ends inside a binding gives a value mixed from file and default bytes.
    for (size_t i = 0; i < bindings_bytes && bindings_offset + i < bytes.size(); ++i) {
        fields[i] = bytes[bindings_offset + i];
    }
    for (int i = 0; i < 8; ++i) {
        load.bindings.key[i] = 0;
        load.bindings.joy[i] = 0;
        // Goes from the highest byte down, so byte 3 ends up in the top bits, the reverse of
        // put_u32.
        for (int b = 3; b >= 0; --b) {
            load.bindings.key[i] = (load.bindings.key[i] << 8) | fields[4 * i + b];
            load.bindings.joy[i] = (load.bindings.joy[i] << 8) | fields[32 + 4 * i + b];
        }
    }
    return load;
}

std::string bindings_problem(const std::string& path, const BindingsLoad& load) {
    switch (load.status) {
        case BindingsRead::ok: return "";
        case BindingsRead::missing:
            return path + " does not exist: run wendrix2-setup in the game's directory (it never makes the file); "
                          "the game uses the default bindings";
        case BindingsRead::short_file: return short_file_text(path, load.length);
        case BindingsRead::unreadable: return path + ": " + load.error + "; the game uses the default bindings";
    }
    return "";
}

std::string save_bindings(const std::string& path, const Bindings& bindings) {
    // The file must exist; a link stays a link, and the file it names is replaced.
    std::vector<uint8_t> bytes;
    const FileResult read = read_file_limited(path, largest_settings_file, bytes);
    if (read.fault == FileFault::missing) {
        return unchanged(path, "no such file (run wendrix2-setup in the game's directory)");
    }
    if (!read.ok()) return unchanged(path, read.reason);
    // The copy below overwrites bytes in place and does not extend the vector, so a short file has
    // to be refused first.
    if (bytes.size() < settings_length) return short_file_text(path, bytes.size()) + "; nothing was changed";

    const std::vector<uint8_t> fields = binding_bytes(bindings);
    std::copy(fields.begin(), fields.end(), bytes.begin() + bindings_offset);
    const FileResult written = replace_file(path, bytes);
    // An empty string means the bindings were saved.
    return written.ok() ? "" : unchanged(path, written.reason);
}
