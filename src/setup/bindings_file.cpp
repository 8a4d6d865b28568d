#include "setup/bindings_file.h"

#include <algorithm>
#include <vector>

#include "files/files.h"

namespace {

// The bindings laid into the file's bytes.
void put_bindings(const Bindings& bindings, uint8_t* bytes) {
    for (size_t i = 0; i < settings_binding_count; ++i) {
        put_settings_u32(bytes, settings_key_binding_at + 4 * i, bindings.key[i]);
        put_settings_u32(bytes, settings_joy_binding_at + 4 * i, bindings.joy[i]);
    }
}

FileResult unchanged(FileFault fault, const std::string& why) { return {fault, why + "; nothing was changed"}; }

std::string short_file_text(size_t length) {
    return "is " + std::to_string(length) + " bytes long, not " + std::to_string(settings_file_size) +
           ": the game takes the default binding for every byte that is missing";
}

}  // namespace

std::vector<uint8_t> binding_bytes(const Bindings& bindings) {
    SettingsBytes file{};
    put_bindings(bindings, file.data());
    return std::vector<uint8_t>(file.begin() + settings_key_binding_at, file.end());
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
        load.status = read.fault == FileFault::missing ? BindingsRead::missing : BindingsRead::unreadable;
        load.error = read.reason;
        return load;
    }
    load.length = bytes.size();
    load.status = bytes.size() < settings_file_size ? BindingsRead::short_file : BindingsRead::ok;
    // As the game's reader takes them.
    const SettingsBytes fields = settings_over_defaults(bytes.data(), bytes.size());
    for (size_t i = 0; i < settings_binding_count; ++i) {
        load.bindings.key[i] = settings_u32(fields.data(), settings_key_binding_at + 4 * i);
        load.bindings.joy[i] = settings_u32(fields.data(), settings_joy_binding_at + 4 * i);
    }
    return load;
}

std::string bindings_problem(const std::string& path, const BindingsLoad& load) {
    switch (load.status) {
        case BindingsRead::ok: return "";
        case BindingsRead::missing:
            return path + " does not exist: run wendrix2-setup in the game's directory (it never makes the file); "
                          "the game uses the default bindings";
        case BindingsRead::short_file: return path + " " + short_file_text(load.length);
        case BindingsRead::unreadable: return path + ": " + load.error + "; the game uses the default bindings";
    }
    return "";
}

FileResult save_bindings(const std::string& path, const Bindings& bindings) {
    // The file must exist; a link stays a link, and the file it names is replaced.
    std::vector<uint8_t> bytes;
    const FileResult read = read_file_limited(path, largest_settings_file, bytes);
    if (read.fault == FileFault::missing) {
        return unchanged(read.fault, "no such file (run wendrix2-setup in the game's directory)");
    }
    if (!read.ok()) return unchanged(read.fault, read.reason);
    // Only a whole file has every byte the bindings go to.
    if (bytes.size() < settings_file_size) return unchanged(FileFault::cannot_write, short_file_text(bytes.size()));
    put_bindings(bindings, bytes.data());
    const FileResult written = replace_file(path, bytes);
    return written.ok() ? written : unchanged(written.fault, written.reason);
}
