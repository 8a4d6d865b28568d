#include "setup/bindings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "shell/settings.h"

namespace {

constexpr size_t bindings_bytes = 64;

void put_u32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> binding_bytes(const Bindings& bindings) {
    std::vector<uint8_t> bytes(bindings_bytes);
    for (int i = 0; i < 8; ++i) {
        put_u32(&bytes[4 * i], bindings.key[i]);
        put_u32(&bytes[32 + 4 * i], bindings.joy[i]);
    }
    return bytes;
}

// The whole file, or false with errno set.
bool read_all(int fd, std::vector<uint8_t>& bytes) {
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Opens an existing regular file for reading; -1 with errno set otherwise
// (EISDIR or EINVAL for a directory or a device, which would not be read).
// O_NONBLOCK keeps a named pipe from hanging the open.
int open_regular(const std::string& path, struct stat& info) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::string unchanged(const std::string& path, const std::string& why) {
    return path + ": " + why + "; nothing was changed";
}

std::string short_file_text(const std::string& path, size_t length) {
    return path + " is " + std::to_string(length) + " bytes long, not " + std::to_string(settings_length) +
           ": the game takes the default binding for every byte that is missing";
}

}  // namespace

Bindings default_bindings() {
    Bindings bindings{};
    std::copy(std::begin(default_key_binding), std::end(default_key_binding), bindings.key);
    std::copy(std::begin(default_joy_binding), std::end(default_joy_binding), bindings.joy);
    return bindings;
}

BindingsLoad load_bindings(const std::string& path) {
    BindingsLoad load;
    struct stat info {};
    const int fd = open_regular(path, info);
    if (fd < 0) {
        load.status = errno == ENOENT ? BindingsRead::missing : BindingsRead::unreadable;
        load.error = errno == EISDIR || errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return load;
    }
    std::vector<uint8_t> bytes;
    const bool read_ok = read_all(fd, bytes);
    close(fd);
    if (!read_ok) {
        load.status = BindingsRead::unreadable;
        load.error = std::strerror(errno);
        return load;
    }
    load.length = bytes.size();
    load.status = bytes.size() < settings_length ? BindingsRead::short_file : BindingsRead::ok;
    // Byte by byte over the defaults, as the game's reader does.
    std::vector<uint8_t> fields = binding_bytes(load.bindings);
    for (size_t i = 0; i < bindings_bytes && bindings_offset + i < bytes.size(); ++i) {
        fields[i] = bytes[bindings_offset + i];
    }
    for (int i = 0; i < 8; ++i) {
        load.bindings.key[i] = 0;
        load.bindings.joy[i] = 0;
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
        case BindingsRead::unreadable: return path + " cannot be read: " + load.error;
    }
    return "";
}

std::string save_bindings(const std::string& path, const Bindings& bindings) {
    namespace fs = std::filesystem;
    // No O_CREAT: the file must exist. A link is followed, so the rename
    // replaces the file it points to and the link stays.
    struct stat info {};
    const int fd = open_regular(path, info);
    if (fd < 0) {
        if (errno == ENOENT) return unchanged(path, "no such file (run wendrix2-setup in the game's directory)");
        if (errno == EISDIR || errno == EINVAL) return unchanged(path, "not a regular file");
        return unchanged(path, std::string("cannot be opened: ") + std::strerror(errno));
    }
    std::vector<uint8_t> bytes;
    const bool read_ok = read_all(fd, bytes);
    const int read_error = errno;
    close(fd);
    if (!read_ok) return unchanged(path, std::string("cannot be read: ") + std::strerror(read_error));
    // No write permission means read-only for every user, root included.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return unchanged(path, "the file is read-only");
    if (bytes.size() < settings_length) return short_file_text(path, bytes.size()) + "; nothing was changed";

    const std::vector<uint8_t> fields = binding_bytes(bindings);
    std::copy(fields.begin(), fields.end(), bytes.begin() + bindings_offset);

    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (error) return unchanged(path, "cannot be found: " + error.message());
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int out = mkstemp(temporary.data());
    if (out < 0) {
        return unchanged(path, "cannot write in " + target.parent_path().string() + ": " + std::strerror(errno));
    }
    const bool written = fchmod(out, info.st_mode & 07777) == 0 && write_all(out, bytes) && fsync(out) == 0;
    const int write_error = errno;
    if (close(out) != 0 || !written) {
        unlink(temporary.c_str());
        return unchanged(path, std::string("cannot be written: ") + std::strerror(written ? errno : write_error));
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int rename_error = errno;
        unlink(temporary.c_str());
        return unchanged(path, std::string("cannot be replaced: ") + std::strerror(rename_error));
    }
    return "";
}
