// Sonvale on Windows: the dialog from its resource template, as the original.
#include <windows.h>

#include <string>

#include "formats/settings_layout.h"
#include "platform/windows/game_folder.h"
#include "platform/windows/wide_text.h"
#include "sonvale/sonvale_dialog.h"
#include "sonvale/sound_switch_file.h"

namespace {

// Carries the check box's state out of the dialog procedure, since the box is gone when
// DialogBoxParamW returns.
int sound_checked = 0;

void show_message(const char* text) {
    MessageBoxW(nullptr, wide(text).c_str(), wide(SONVALE_CAPTION).c_str(), MB_ICONEXCLAMATION | MB_OK);
}

// Returns TRUE for messages it handles and FALSE to leave the rest to the dialog manager.
// EndDialog's second argument becomes DialogBoxParamW's result: 1 for OK, 0 for the other ways
// out.
INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM first, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, SONVALE_CHECK_ID, BM_SETCHECK, BST_CHECKED, 0);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        // For a control's message the low word is its identifier and the high word the
        // notification code.
        switch (LOWORD(first)) {
        case SONVALE_CANCEL_ID:
        // Escape, from anywhere in the dialog.
        case IDCANCEL: EndDialog(dialog, 0); break;
        case SONVALE_OK_ID:
            sound_checked = static_cast<int>(SendDlgItemMessageW(dialog, SONVALE_CHECK_ID, BM_GETCHECK, 0, 0));
            EndDialog(dialog, 1);
            break;
        default: break;
        }
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The same settings file as the game's, in a folder that cannot be written too.
    const GameFolder folder = enter_game_folder();
    const std::string path = folder.settings_file.empty() ? settings_file_path : folder.settings_file;
    // 0 is a cancelled dialog and -1 one that could not be created; neither writes the file.
    if (DialogBoxParamW(instance, L"IDD_WIN", nullptr, dialog_procedure, 0) <= 0) return 0;
    std::string reason;
    // A failed save shows its message and the exit code stays 0.
    switch (save_sound_switch(path.c_str(), sound_checked != 0, reason)) {
    case SoundSwitchSave::saved: break;
    case SoundSwitchSave::cannot_open: show_message(SONVALE_CANNOT_OPEN_TEXT); break;
    case SoundSwitchSave::write_failed: show_message(SONVALE_SAVE_FAILED_TEXT); break;
    }
    return 0;
}
