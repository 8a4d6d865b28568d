// wendrix2-setup on Windows: the property sheet without arguments, the
// command line with them, both on the files the game itself uses.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/windows/game_folder.h"
#include "platform/windows/wide_text.h"
#include "setup/command_line.h"
#include "setup/setup_win32.h"

namespace {

std::vector<std::string> arguments_given() {
    int count = 0;
    LPWSTR* given = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8(given[i]));
    LocalFree(given);
    return arguments;
}

bool leads_somewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A program without a console of its own prints into the console it was
// started from, unless its output already goes to a file or a pipe.
void print_to_starting_console() {
    if (leads_somewhere(STD_OUTPUT_HANDLE) && leads_somewhere(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!leads_somewhere(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
    if (!leads_somewhere(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const std::vector<std::string> arguments = arguments_given();
    const GameFolder folder = enter_game_folder();
    SetupFiles files;
    if (!folder.settings_file.empty()) files.settings = folder.settings_file;
    if (!folder.options_file.empty()) files.options = folder.options_file;
    if (arguments.empty()) return run_setup_sheet(instance, files);
    print_to_starting_console();
    return run_command_line(arguments, std::cout, std::cerr, files);
}
