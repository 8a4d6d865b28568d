#include "platform/windows/game_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A file every game folder has.
constexpr const wchar_t* game_marker = L"dat\\stg0.std";

bool holds_game(const fs::path& folder) {
    std::error_code ignored;
    return fs::is_regular_file(folder / game_marker, ignored);
}

fs::path program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return fs::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

// A file made and removed at once in dat\: the only sure test, since the
// folder's attributes do not tell what the system's permissions allow.
bool folder_is_writable() {
    const HANDLE probe = CreateFileW(L"dat\\.wendrix2-write-check", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr);
    if (probe == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_ACCESS_DENIED;
    CloseHandle(probe);
    return true;
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

GameFolder enter_game_folder() {
    GameFolder folder;
    std::error_code failure;
    if (!holds_game(fs::current_path(failure))) {
        const fs::path own = program_folder();
        if (!own.empty() && holds_game(own)) fs::current_path(own, failure);
    }
    if (folder_is_writable()) return folder;

    PWSTR local = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local) != S_OK) {
        CoTaskMemFree(local);
        return folder;
    }
    const fs::path user = fs::path(local) / L"Wendrix2";
    CoTaskMemFree(local);
    fs::create_directories(user / L"dat", failure);
    if (failure) return folder;
    // The folder's own settings are the first run's; later runs keep the
    // player's. The copy is the player's to write, whatever the folder's
    // file was marked (a copy keeps the read-only attribute).
    const fs::path settings = user / L"dat" / L"wdcnf.gxf";
    if (CopyFileW(L"dat\\wdcnf.gxf", settings.c_str(), TRUE)) {
        const DWORD attributes = GetFileAttributesW(settings.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            SetFileAttributesW(settings.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        }
    }
    folder.settings_file = utf8(settings);
    folder.options_file = utf8(user / L"wendrix2.cfg");
    folder.lock_file = utf8(user / L"wendrix2.lock");
    return folder;
}
