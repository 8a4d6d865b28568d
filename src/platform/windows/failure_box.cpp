#include "platform/windows/failure_box.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/windows/wide_text.h"

namespace {

struct FailureBox {
    std::wstring caption;
    HANDLE passed_on = nullptr;  // standard error as the process got it, if anything
    int kept_fd = -1;            // the pipe's write end, now standard error
    std::thread reader;
    std::string text;  // written only by the reader until it is joined
    std::atomic<bool> player_ended{false};
};

FailureBox* box = nullptr;

bool leads_somewhere(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void read_lines(int read_fd) {
    char chunk[512];
    for (;;) {
        const int got = _read(read_fd, chunk, sizeof chunk);
        if (got <= 0) break;
        box->text.append(chunk, static_cast<size_t>(got));
        if (box->passed_on != nullptr) {
            DWORD written = 0;
            WriteFile(box->passed_on, chunk, static_cast<DWORD>(got), &written, nullptr);
        }
    }
    _close(read_fd);
}

void show_at_exit() {
    std::fflush(stderr);
    // Closing the last write end lets the reader see the pipe's end.
    _close(2);
    _close(box->kept_fd);
    if (box->reader.joinable()) box->reader.join();
    if (!box->player_ended && !box->text.empty()) {
        MessageBoxW(nullptr, wide(box->text).c_str(), box->caption.c_str(), MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
    }
}

}  // namespace

void start_failure_box(const char* caption) {
    if (box != nullptr) return;
    int ends[2] = {-1, -1};
    if (_pipe(ends, 4096, _O_BINARY) != 0) return;
    box = new FailureBox;
    box->caption = wide(caption);
    const HANDLE original = GetStdHandle(STD_ERROR_HANDLE);
    if (leads_somewhere(original)) DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(),
                                                   &box->passed_on, 0, FALSE, DUPLICATE_SAME_ACCESS);
    std::fflush(stderr);
    // A program without a console starts with no standard error at all.
    if (_fileno(stderr) < 0) std::freopen("NUL", "w", stderr);
    _dup2(ends[1], 2);
    box->kept_fd = ends[1];
    // Unbuffered as on every system, so that each line reaches the pipe as written.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    box->reader = std::thread(read_lines, ends[0]);
    std::atexit(show_at_exit);
}

void player_ended_program() {
    if (box != nullptr) box->player_ended = true;
}
