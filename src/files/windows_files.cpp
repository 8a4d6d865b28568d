// The file layer on Windows: wide paths, binary reads and writes through
// Win32 handles, and a replace by MoveFileExW, since rename() does not
// replace an existing file there.
#include <windows.h>

#include <string>

#include "files/files.h"

namespace {

FileResult failure(FileFault fault, std::string reason) { return FileResult{fault, std::move(reason)}; }

// Gives the system's English text for an error, cut to fit inside a message: "Access is denied."
// with its line end becomes "Access is denied". When no such text is to be had, the number stands
// in for it, as in "error 5".
std::string system_reason(DWORD error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address in `text`, hence the
    // cast and the LocalFree. IGNORE_INSERTS leaves marks like %1 as they are, since no arguments
    // are passed.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (text != nullptr) {
        // Given -1 as the size, the call counts the closing zero too; the trimming loop below
        // takes it off.
        const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        reason.resize(static_cast<size_t>(length > 0 ? length : 1));
        WideCharToMultiByte(CP_UTF8, 0, text, -1, reason.data(), length, nullptr, nullptr);
        LocalFree(text);
    }
    while (!reason.empty() && (reason.back() == '\0' || reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

FileResult system_failure(FileFault fault, const std::string& what, DWORD error) {
    return failure(fault, what + ": " + system_reason(error));
}

// Paths are UTF-8; one that is not is taken in the system's code page, as
// the arguments of a program started from the command line come.
std::wstring wide(const std::string& path) {
    UINT page = CP_UTF8;
    // The strict flag makes bytes that are not UTF-8 fail with length 0 rather than turn into
    // replacement characters. An empty path gives 0 as well, so it is told apart below.
    int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (length == 0 && !path.empty()) {
        page = CP_ACP;
        length = MultiByteToWideChar(page, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    }
    std::wstring converted(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(page, 0, path.data(), static_cast<int>(path.size()), converted.data(), length);
    return converted;
}

bool is_missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Another writer replacing the file, or a virus scanner looking at it, holds
// it for a moment: a call that fails for that alone is tried again for up
// to a second. `busy` tells such a failure by its error.
template <typename Call, typename Busy>
bool retried_while_busy(Call call, Busy busy) {
    // 200 tries have 199 pauses of a nominal 5 ms between them, about a second.
    constexpr int attempts = 200;
    for (int attempt = 1;; ++attempt) {
        if (call()) return true;
        // `call` must leave its reason in the last error. It is still there when this returns
        // false, and callers read it for their message.
        const DWORD error = GetLastError();
        if (attempt == attempts || !busy(error)) return false;
        Sleep(5);
        SetLastError(error);
    }
}

// Opens an existing regular file: directories and devices (CON, NUL, pipes)
// are refused before anything waits on them.
HANDLE open_regular(const std::wstring& path, DWORD access, FileResult& result) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // An error other than a missing file is not final here: the open below is tried all the
        // same and gives the reason if it fails too.
        const DWORD error = GetLastError();
        if (is_missing(error)) {
            result = failure(FileFault::missing, "does not exist");
            return INVALID_HANDLE_VALUE;
        }
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result = failure(FileFault::not_a_file, "is a directory");
        return INVALID_HANDLE_VALUE;
    } else if ((access & GENERIC_WRITE) != 0 && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        result = failure(FileFault::read_only, "is read-only");
        return INVALID_HANDLE_VALUE;
    }
    // Shared for deleting too, so that a look at the file never keeps
    // another writer from replacing it.
    HANDLE file = INVALID_HANDLE_VALUE;
    // The returned bool is not needed, as `file` itself shows the outcome. Only a sharing
    // violation is worth waiting for; a missing file or denied access ends the tries at once.
    retried_while_busy(
        [&] {
            file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return file != INVALID_HANDLE_VALUE;
        },
        [](DWORD failure) { return failure == ERROR_SHARING_VIOLATION; });
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        result = is_missing(error) ? failure(FileFault::missing, "does not exist")
                                   : system_failure(FileFault::cannot_open, "cannot be opened", error);
        return INVALID_HANDLE_VALUE;
    }
    // Attributes do not tell every device from a file, so the open handle is checked as well. A
    // handle that is returned belongs to the caller, who must close it.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        result = failure(FileFault::not_a_file, "is not a regular file");
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

FileResult too_large(size_t limit) {
    return failure(FileFault::too_large, "is larger than " + std::to_string(limit) + " bytes, the most allowed");
}

bool write_all(HANDLE file, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        // WriteFile takes a 32-bit count, so larger data goes in pieces: 2.5 GiB is written as 1
        // GiB, 1 GiB and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes + done, chunk, &put, nullptr)) return false;
        // A write that succeeds with nothing written would loop forever. It is made a failure,
        // with an error set for the caller to report.
        if (put == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += put;
    }
    return true;
}

// Either slash separates: "game\a.dat" gives "game", "a.dat" gives "." and "\a.dat" keeps its
// root, "\".
std::wstring directory_of(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring::npos) return L".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::wstring name_of(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::string narrow(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string converted(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), length, nullptr,
                        nullptr);
    return converted;
}

// Temporary files are named ".NAME.tmp-PID-N" beside the file: one left by
// a writer that was killed is known by its process being gone.
std::wstring temporary_prefix(const std::wstring& name) { return L"." + name + L".tmp-"; }

// No process with the id shows as an invalid parameter; any other refusal, such as denied access,
// may mean a live process and counts as not gone. A process that has ended can still be opened
// while someone holds a handle to it, so the wait of 0 ms asks whether it has finished.
bool process_is_gone(DWORD id) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Cleans up as far as it can and reports nothing. For the name "a.dat", the entry
// ".a.dat.tmp-412-9001" leaves "412-9001" after the prefix, so 412 is the writer to look for.
void remove_stale_temporaries(const std::wstring& directory, const std::wstring& name) {
    const std::wstring prefix = temporary_prefix(name);
    WIN32_FIND_DATAW entry{};
    const HANDLE listing = FindFirstFileW((directory + L"\\" + prefix + L"*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring rest = std::wstring(entry.cFileName).substr(prefix.size());
        const size_t dash = rest.find(L'-');
        if (dash == 0 || dash == std::wstring::npos || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        DWORD writer = 0;
        bool digits = true;
        for (const wchar_t c : rest.substr(0, dash)) {
            // The bound is tested before the multiplication, so an accepted id is at most
            // 999999999 and fits a DWORD. Once false, `digits` stays false, whatever `writer` then
            // becomes.
            digits = digits && c >= L'0' && c <= L'9' && writer < 100000000;
            writer = writer * 10 + static_cast<DWORD>(c - L'0');
        }
        // A file under this process's own id is kept, since its writer is plainly still running.
        if (!digits || writer == GetCurrentProcessId() || !process_is_gone(writer)) continue;
        DeleteFileW((directory + L"\\" + entry.cFileName).c_str());
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

}  // namespace

FileResult read_file_limited(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileResult result;
    const HANDLE file = open_regular(wide(path), GENERIC_READ, result);
    if (file == INVALID_HANDLE_VALUE) return result;
    LARGE_INTEGER size{};
    // Refuses an oversized file before any of it is read. If the size cannot be had it stays 0,
    // and the check in the loop still holds the limit.
    if (GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) > limit) {
        CloseHandle(file);
        return too_large(limit);
    }
    // The size given is not trusted: the file may grow while it is read.
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    uint8_t chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            result = system_failure(FileFault::cannot_read, "cannot be read", GetLastError());
            break;
        }
        if (got == 0) break;
        // `bytes` never exceeds `limit`, so the subtraction cannot wrap. With a limit of 100000
        // and 65536 bytes held, a chunk of 34464 still fits and one of 34465 is refused.
        if (got > limit - bytes.size()) {
            result = too_large(limit);
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    CloseHandle(file);
    // A failure part way hands back no bytes, not the first part of the file.
    if (!result.ok()) bytes.clear();
    return result;
}

// The target is not touched until the final move: the new bytes are first written, flushed and
// closed under a temporary name. Each failure after that file is made deletes it again.
FileResult replace_file(const std::string& path, std::span<const uint8_t> bytes) {
    FileResult result;
    const std::wstring target = wide(path);
    // The file being replaced must be one this process may write.
    const HANDLE existing = open_regular(target, GENERIC_WRITE, result);
    if (existing != INVALID_HANDLE_VALUE) {
        // Opened only to learn whether writing is allowed. The handle is closed now because the
        // move below is refused while the target is open.
        CloseHandle(existing);
    } else if (result.fault == FileFault::missing) {
        // A missing target is no failure here, so the fault is cleared; this `result` is what a
        // successful replace returns.
        result = FileResult{};
    } else {
        if (result.fault == FileFault::cannot_open) result.fault = FileFault::cannot_write;
        return result;
    }

    // The temporary file goes in the target's own directory, which keeps the move within one
    // volume; MoveFileExW is not given the flag that lets it copy across volumes.
    const std::wstring directory = directory_of(target);
    remove_stale_temporaries(directory, name_of(target));
    const std::wstring stem = directory + L"\\" + temporary_prefix(name_of(target)) +
                              std::to_wstring(GetCurrentProcessId()) + L"-";
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = stem + std::to_wstring(GetTickCount() + attempt);
        // CREATE_NEW fails when the name is taken, so no existing file is overwritten. Only that
        // error moves on to the next number; any other would meet each name alike and ends the
        // loop.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        return system_failure(FileFault::cannot_write, "cannot be written in " + narrow(directory), GetLastError());
    }
    // Flushed to the disk before the rename, so that a power cut leaves the
    // old file or the whole new one.
    const bool written = write_all(file, bytes.data(), bytes.size()) && FlushFileBuffers(file);
    // Saved before CloseHandle, which may change the last error. It has meaning only when the
    // write or flush failed; a failed close after a good write puts its own reason here.
    DWORD error = GetLastError();
    const bool closed = CloseHandle(file);
    if (written && !closed) error = GetLastError();
    if (!written || !closed) {
        DeleteFileW(temporary.c_str());
        return system_failure(FileFault::cannot_write, "cannot be written", error);
    }
    // A file open elsewhere is refused as denied access while it is open.
    if (!retried_while_busy(
            [&] {
                return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            },
            [](DWORD failure) { return failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION; })) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        return system_failure(FileFault::cannot_write, "cannot be replaced", error);
    }
    return result;
}

// Opens with OPEN_EXISTING through open_regular, so a missing file is reported and not made. Bytes
// that run past the end make the file longer.
FileResult write_file_at(const std::string& path, uint64_t offset, std::span<const uint8_t> bytes) {
    FileResult result;
    const HANDLE file = open_regular(wide(path), GENERIC_WRITE, result);
    if (file == INVALID_HANDLE_VALUE) return result;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    // A failed seek skips the write, so nothing lands at the wrong place.
    const bool written = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && write_all(file, bytes.data(), bytes.size());
    DWORD error = GetLastError();
    const bool closed = CloseHandle(file);
    if (written && !closed) error = GetLastError();
    if (!written || !closed) return system_failure(FileFault::cannot_write, "cannot be written", error);
    return result;
}
