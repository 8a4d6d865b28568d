/*
 * Shows three setup pages as one modal property sheet, where eight actions are rebound and the
 * port options changed. run_setup_sheet owns one SetupSheet and points running_sheet at it; the
 * page procedure and the keyboard hook reach their shared state that way, so the pointer must be
 * set before the sheet opens and stay until it closes. New bindings go straight into
 * pages.bindings, while the options stay in the Display page's controls until OK. Keys arrive
 * through the hook and joystick presses through a timer. OK then reads the controls and saves
 * bindings and options together.
 */
#include "setup/setup_win32.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/port/port_option_table.h"
#include "platform/sdl/sdl_joystick_watch.h"
#include "platform/windows/wide_text.h"
#include "setup/setup_choices.h"
#include "setup/setup_pages.h"
#include "setup/setup_win32_layout.h"
#include "setup/win32_key_codes.h"

namespace {

// Below zero because 0 is the first action's index.
constexpr int no_action = -1;
constexpr UINT joystick_poll_ms = 20;
constexpr UINT_PTR joystick_timer = 1;
constexpr UINT show_notices_message = WM_APP;

// Control identifiers: a block per page, a row's control at its block + the row.
constexpr int change_key_id = 100;
constexpr int laptop_keys_id = 120;
constexpr int default_keys_id = 121;
constexpr int press_joy_id = 200;
constexpr int joy_list_id = 210;
constexpr int default_joy_id = 220;
// A row's controls must stay under ten, or they run into the next row's numbers. Row 2 has 320 for
// its field and 321 for its spin, and number_row_of divides both back to 2.
constexpr int option_id = 300;  // + 10 x the option's row + the control's place in it

// The values are the page indexes that run_setup_sheet passes in lParam, so their order must match
// its titles.
enum class PageKind { keyboard, controller, display };

// What the pages, the hook and the timer share while the sheet runs. It lives on run_setup_sheet's
// stack; the handles belong to the page windows, which destroy their own controls.
struct SetupSheet {
    SetupPages pages;
    HWND keyboard_page = nullptr;

    HWND key_values[8] = {};
    HWND key_status = nullptr;
    int key_action = no_action;  // the action waiting for a key press
    UINT taken_key = 0;          // the key just bound, whose repeats and release go nowhere

    HWND joy_lists[8] = {};
    HWND joy_status = nullptr;
    ControllerWait joy_wait;
    // Set while show_joy refills the lists, so that controller_command does not take a refill for
    // a choice.
    bool filling_lists = false;
    // Null when no watch could be started; then no timer runs and the codes are chosen from the
    // lists.
    JoystickWatch* watch = nullptr;

    // The Display page's controls of each port option, by its row: a radio
    // button for each choice, or one list, check box or number field.
    std::vector<HWND> option_controls[std::size(port_option_table)];
};

// The keyboard hook has no argument of its own: it finds the sheet here
// while the sheet runs.
SetupSheet* running_sheet = nullptr;

void set_text(HWND control, const std::string& text) { SetWindowTextW(control, wide(text).c_str()); }

std::string text_of(HWND control) {
    // One more than the reported length, for the terminating null that GetWindowTextW writes. The
    // resize after it cuts the text to the count really copied, which can be less than the length
    // reported.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return utf8(text);
}

// A control on `page` at x, y, width, height in dialog units, in the page's font.
HWND add_control(HWND page, const wchar_t* control_class, const std::string& text, DWORD style, int x, int y,
                 int width, int height, int id) {
    // MapDialogRect converts corners, so the size in pixels is taken from the differences
    // afterwards. It works for dialog windows alone, which `page` must be.
    RECT box{x, y, x + width, y + height};
    MapDialogRect(page, &box);
    HWND control = CreateWindowExW(0, control_class, wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, box.left,
                                   box.top, box.right - box.left, box.bottom - box.top, page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(page, GWLP_HINSTANCE)), nullptr);
    // A window made by CreateWindowExW starts with the system font, not the dialog's.
    SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(SendMessageW(page, WM_GETFONT, 0, 0)), FALSE);
    return control;
}

HWND add_text(HWND page, const std::string& text, int x, int y, int width, int height) {
    // SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    return add_control(page, L"STATIC", text, SS_LEFT | SS_NOPREFIX, x, y, width, height, -1);
}

HWND add_button(HWND page, const std::string& text, int x, int y, int width, int id) {
    // WS_GROUP starts a new group at each button, so the arrow keys do not move from one button to
    // the next.
    return add_control(page, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, width,
                       SETUP_BUTTON_HEIGHT, id);
}

// How wide `text` is in the page's font, in dialog units.
int text_width(HWND page, const std::string& text) {
    // Four horizontal units become the pixels that four units take in this font, and the result
    // divides by that, rounded up so the text is not cut. With 6 pixels to four units, a text of
    // 50 pixels gives (200 + 5) / 6 = 34 units.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(page, &unit);
    HDC context = GetDC(page);
    // A fresh device context measures in its default font, so the page's font goes in first. The
    // earlier object must be put back before the context is released.
    const HGDIOBJ before = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(page, WM_GETFONT, 0, 0)));
    const std::wstring shown = wide(text);
    SIZE size{};
    GetTextExtentPoint32W(context, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(context, before);
    ReleaseDC(page, context);
    // If the units could not be mapped, four units for each byte of the text stand in for a
    // measurement.
    return unit.right > 0 ? (size.cx * 4 + unit.right - 1) / unit.right : static_cast<int>(text.size()) * 4;
}

// A page of the eight actions: name, role, the binding's control from
// `add_value` and a button that starts a change; a status line; the page's buttons.
template <typename AddValue>
void lay_out_action_page(HWND page, const char* row_button, int row_button_id, AddValue add_value, HWND& status,
                         std::initializer_list<std::pair<const char*, int>> page_buttons) {
    // With the layout's numbers the role starts at 7 + 40 + 2 = 49, the value at 49 + 112 + 2 =
    // 163 and the button at 344 - 7 - 45 = 292. That leaves 292 - 4 - 163 = 125 units for the
    // value.
    constexpr int role_x = SETUP_MARGIN + SETUP_ACTION_TITLE_WIDTH + 2;
    constexpr int value_x = role_x + SETUP_ACTION_ROLE_WIDTH + 2;
    constexpr int button_x = SETUP_PAGE_WIDTH - SETUP_MARGIN - SETUP_ACTION_BUTTON_WIDTH;
    for (int i = 0; i < 8; ++i) {
        const int y = SETUP_MARGIN + SETUP_ROW_STEP * i;
        // Centres the text on its button: (14 - 8) / 2 puts it 3 units lower.
        const int text_y = y + (SETUP_BUTTON_HEIGHT - SETUP_TEXT_HEIGHT) / 2;
        add_text(page, action_names[i].title, SETUP_MARGIN, text_y, SETUP_ACTION_TITLE_WIDTH, SETUP_TEXT_HEIGHT);
        HWND role = add_text(page, action_names[i].role, role_x, text_y, SETUP_ACTION_ROLE_WIDTH, SETUP_TEXT_HEIGHT);
        EnableWindow(role, FALSE);  // dimmed, as a remark beside the name
        add_value(i, value_x, y, button_x - 4 - value_x);
        // The row is added to the first identifier, and the command handlers subtract it again to
        // find the action.
        add_button(page, row_button, button_x, y, SETUP_ACTION_BUTTON_WIDTH, row_button_id + i);
    }
    // Eight rows of 16 end the list, so the status line is at 7 + 128 + 2 = 137 and the buttons at
    // 137 + 24 + 4 = 165, within the page's height of 196.
    const int status_y = SETUP_MARGIN + SETUP_ROW_STEP * 8 + 2;
    status = add_text(page, "", SETUP_MARGIN, status_y, SETUP_PAGE_WIDTH - 2 * SETUP_MARGIN, SETUP_STATUS_HEIGHT);
    int x = SETUP_MARGIN;
    for (const auto& [text, id] : page_buttons) {
        add_button(page, text, x, status_y + SETUP_STATUS_HEIGHT + 4, SETUP_PAGE_BUTTON_WIDTH, id);
        x += SETUP_PAGE_BUTTON_WIDTH + 4;
    }
}

// ---- Keyboard ----

void show_keys(SetupSheet& sheet) {
    for (int i = 0; i < 8; ++i) set_text(sheet.key_values[i], key_row_text(sheet.pages.bindings, i));
}

void lay_out_keyboard(SetupSheet& sheet, HWND page) {
    sheet.keyboard_page = page;
    lay_out_action_page(
        page, change_key_button, change_key_id,
        [&](int i, int x, int y, int width) {
            // SS_ENDELLIPSIS ends a text too long for its column with dots instead of cutting it
            // off.
            sheet.key_values[i] = add_control(page, L"STATIC", "", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, x,
                                              y + (SETUP_BUTTON_HEIGHT - SETUP_TEXT_HEIGHT) / 2, width,
                                              SETUP_TEXT_HEIGHT, -1);
        },
        sheet.key_status, {{laptop_keys_button, laptop_keys_id}, {defaults_button, default_keys_id}});
    // Both calls need the controls that lay_out_action_page has just made: it fills key_status
    // through its reference and key_values through the lambda.
    set_text(sheet.key_status, keyboard_hint());
    show_keys(sheet);
}

// The Display page's check boxes show the laptop's options, for OK to save with the rest.
void show_laptop_options(SetupSheet& sheet, const PortOptions& laptop) {
    for (size_t i = 0; i < std::size(port_option_table); ++i) {
        const PortOptionRow& row = port_option_table[i];
        // Only options in which the laptop's set differs from the loaded one are touched, so a box
        // the user changed elsewhere on the page keeps its state. The page's controls exist even
        // if it was never opened, because of PSP_PREMATURE.
        if (row.kind == OptionKind::on_off && !sheet.option_controls[i].empty() &&
            row.get(laptop) != row.get(sheet.pages.loaded_options)) {
            SendMessageW(sheet.option_controls[i].front(), BM_SETCHECK, row.get(laptop) != 0 ? BST_CHECKED : BST_UNCHECKED,
                         0);
        }
    }
}

void keyboard_command(SetupSheet& sheet, int id) {
    if (id >= change_key_id && id < change_key_id + 8) {
        // Starts the wait that take_key_message ends; 103 waits for action 3. Pressing another
        // row's button just moves the wait to that row.
        sheet.key_action = id - change_key_id;
        set_text(sheet.key_status, key_waiting_text(sheet.pages.bindings, sheet.key_action));
        return;
    }
    std::string status;
    if (id == laptop_keys_id) {
        // A copy, so that loaded_options stays as the base show_laptop_options compares with.
        PortOptions laptop = sheet.pages.loaded_options;
        status = choose_laptop_keys(sheet.pages.bindings, laptop);
        show_laptop_options(sheet, laptop);
    } else if (id == default_keys_id) {
        status = choose_default_keys(sheet.pages.bindings);
    } else {
        return;
    }
    // Both sets of keys end a wait in progress; otherwise the next key pressed would be bound over
    // the set just chosen.
    sheet.key_action = no_action;
    show_keys(sheet);
    set_text(sheet.key_status, status);
}

// While an action waits for its key, every key press is taken for it and
// does nothing else: Space does not press the focused button, Escape does
// not close the sheet. True when the key was taken.
bool take_key_message(SetupSheet& sheet, UINT virtual_key, LPARAM flags) {
    // Bit 31 of a keyboard hook's flags is set when the key goes up.
    const bool released = (flags & (1u << 31)) != 0;
    // Tested first, since the wait is already over when the repeats and the release of the bound
    // key arrive. After Space is bound, its release would otherwise reach the focused button.
    if (sheet.taken_key != 0 && virtual_key == sheet.taken_key) {
        if (released) sheet.taken_key = 0;
        return true;
    }
    // This stands before the keyboard's wait, so with both waiting Escape stops the controller's
    // first. A release alone does not stop it: that comes from an Escape pressed before the wait
    // began.
    if (sheet.joy_wait.action != no_action && virtual_key == VK_ESCAPE) {
        if (!released) {
            sheet.joy_wait.action = no_action;
            set_text(sheet.joy_status, joy_stopped_text());
        }
        return true;
    }
    // With nothing waiting, the key goes on to the sheet as usual.
    if (sheet.key_action == no_action) return false;
    // Print Screen comes as its release alone.
    if (released && virtual_key != VK_SNAPSHOT) return true;
    const int action = sheet.key_action;
    // Set before Escape is looked at, so a held Escape that ends the wait does not close the sheet
    // with its repeats. A key bound on its release has nothing more to come, so nothing is
    // remembered for it.
    sheet.taken_key = released ? 0 : virtual_key;
    if (virtual_key == VK_ESCAPE) {
        sheet.key_action = no_action;
        set_text(sheet.key_status, key_kept_text(sheet.pages.bindings, action));
        return true;
    }
    // The flags go along because they carry the scan code and the extended-key bit, which the
    // virtual key alone does not tell.
    const KeyTaken taken = take_key(sheet.pages.bindings, action, key_of_win32(virtual_key, static_cast<uint32_t>(flags)),
                                    sheet.pages.loaded_options.screenshot_key);
    // A key that is not bound leaves key_action set, so the wait goes on with the next press while
    // the status line shows the answer.
    if (taken.bound) {
        sheet.key_action = no_action;
        show_keys(sheet);
    }
    set_text(sheet.key_status, taken.status);
    return true;
}

LRESULT CALLBACK keyboard_hook(int code, WPARAM virtual_key, LPARAM flags) {
    // Other codes are passed on: HC_NOREMOVE reports a message that stays in the queue, and taking
    // it as well would handle one press twice.
    if (code == HC_ACTION && running_sheet != nullptr &&
        take_key_message(*running_sheet, static_cast<UINT>(virtual_key), flags)) {
        // A nonzero result keeps the key message from the window it was meant for.
        return 1;
    }
    return CallNextHookEx(nullptr, code, virtual_key, flags);
}

// ---- Controller ----

void set_joy_status(SetupSheet& sheet, const std::string& text) { set_text(sheet.joy_status, text); }

// Each list holds the 32 buttons, the four stick directions and, when the
// file holds another code, that code.
void show_joy(SetupSheet& sheet) {
    sheet.filling_lists = true;
    for (int i = 0; i < 8; ++i) {
        HWND list = sheet.joy_lists[i];
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
        std::vector<uint32_t> codes = joy_choices();
        // Without its own item a code outside the usual choices would leave the list with nothing
        // selected, and the user could not see what the file holds.
        if (std::find(codes.begin(), codes.end(), sheet.pages.bindings.joy[i]) == codes.end()) {
            codes.push_back(sheet.pages.bindings.joy[i]);
        }
        for (uint32_t code : codes) {
            // The wide text is a temporary that lives until the call returns, which is enough
            // since the combo box keeps its own copy.
            const LRESULT item =
                SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(joy_choice_text(code)).c_str()));
            // The code is kept with the item, as its place in the list is not its code;
            // controller_command reads it back from there.
            SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(item), code);
            if (code == sheet.pages.bindings.joy[i]) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        }
    }
    sheet.filling_lists = false;
}

void lay_out_controller(SetupSheet& sheet, HWND page) {
    lay_out_action_page(
        page, press_joy_button, press_joy_id,
        [&](int i, int x, int y, int width) {
            // Its height is the list's when open: eight rows below the box.
            sheet.joy_lists[i] = add_control(page, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                                             x, y, width, SETUP_BUTTON_HEIGHT + 8 * SETUP_TEXT_HEIGHT + 4,
                                             joy_list_id + i);
        },
        sheet.joy_status, {{defaults_button, default_joy_id}});
    // Runs after the layout, since it fills the lists the lambda has just made.
    show_joy(sheet);
    set_joy_status(sheet, sheet.watch == nullptr ? joy_unreadable_text() : joy_none_connected_text());
}

void controller_command(SetupSheet& sheet, int id, int code) {
    if (id >= joy_list_id && id < joy_list_id + 8 && code == CBN_SELCHANGE && !sheet.filling_lists) {
        const int action = id - joy_list_id;
        const LRESULT item = SendMessageW(sheet.joy_lists[action], CB_GETCURSEL, 0, 0);
        // Nothing is selected, so there is no item to read a code from.
        if (item == CB_ERR) return;
        // Changes the bindings in memory; the file is written on OK.
        sheet.pages.bindings.joy[action] =
            static_cast<uint32_t>(SendMessageW(sheet.joy_lists[action], CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
        // An empty text means there is nothing to say, and the status line keeps what it shows.
        if (const std::string shared = joy_shared_text(sheet.pages.bindings, action); !shared.empty()) {
            set_joy_status(sheet, shared);
        }
        return;
    }
    // The lists send their own notifications here too, such as opening and closing; from here on
    // just button clicks count.
    if (code != BN_CLICKED) return;
    if (id >= press_joy_id && id < press_joy_id + 8) {
        const int action = id - press_joy_id;
        // With nothing to press, the list of codes is offered instead of a wait.
        if (sheet.watch == nullptr || joystick_watch_name(*sheet.watch).empty()) {
            set_joy_status(sheet, sheet.watch == nullptr ? joy_unreadable_text() : joy_none_connected_text());
            SetFocus(sheet.joy_lists[action]);
            SendMessageW(sheet.joy_lists[action], CB_SHOWDROPDOWN, TRUE, 0);
            return;
        }
        // poll_joystick takes the wait up at the next tick. `released` starts over as well, so
        // nothing from an earlier wait carries into this one.
        sheet.joy_wait.action = action;
        sheet.joy_wait.released = false;
        set_joy_status(sheet, joy_waiting_text(action));
    } else if (id == default_joy_id) {
        const std::string status = choose_default_joy(sheet.pages.bindings);
        // Ends a wait in progress, so a later press does not replace one of the defaults.
        sheet.joy_wait.action = no_action;
        show_joy(sheet);
        set_joy_status(sheet, status);
    }
}

void poll_joystick(SetupSheet& sheet) {
    // The watch must not be null here, which holds because page_procedure starts the timer only
    // with a watch.
    const ControllerLook look = look_at_controller(*sheet.watch, sheet.joy_wait, sheet.pages.bindings);
    // The lists are refilled after a new binding and not at every tick, which would reset a list
    // the user has open.
    if (look.bound) show_joy(sheet);
    if (!look.status.empty()) set_joy_status(sheet, look.status);
}

// ---- Display ----

int number_shown(HWND field) {
    // An empty field counts as 0, and more than nine digits give -1, since ten can exceed an int:
    // 999999999 is read, 1234567890 gives -1. Callers must therefore handle a negative result.
    const std::string text = text_of(field);
    if (text.empty() || text.size() > 9) return text.empty() ? 0 : -1;
    return std::stoi(text);
}

// The controls of one option from x, y on; the height they take.
int add_option_controls(SetupSheet& sheet, HWND page, size_t index, int x, int y, int width) {
    const PortOptionRow& row = port_option_table[index];
    std::vector<HWND>& controls = sheet.option_controls[index];
    const std::string value = option_text(sheet.pages.loaded_options, row.key);
    const int id = option_id + 10 * static_cast<int>(index);
    switch (row.kind) {
        case OptionKind::choice: {
            // Three or more choices go into a list and two become radio buttons. shown_value picks
            // its way of reading by the same count, so the two must change together.
            if (row.choices.size() > 2) {
                HWND list = add_control(page, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, x,
                                        y, width, SETUP_BUTTON_HEIGHT + 6 * SETUP_TEXT_HEIGHT, id);
                for (const OptionChoice& choice : row.choices) {
                    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(choice.setup_text).c_str()));
                    if (value == choice.name) {
                        // The item's place equals the choice's place because the list is not
                        // sorted; shown_value relies on that to find the name again.
                        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(&choice - row.choices.data()), 0);
                    }
                }
                controls.push_back(list);
                return SETUP_BUTTON_HEIGHT;
            }
            // Side by side while they fit, else one under the other.
            int left = x;
            int top = y;
            for (const OptionChoice& choice : row.choices) {
                // The 16 units leave room for the button's circle and the gap beside it.
                const int button_width = text_width(page, choice.setup_text) + 16;
                // The first button stays where it is even if it is too wide. In 217 units, two
                // buttons of 126 do not fit: the second would end at 132 + 126 = 258, so it goes
                // 12 units down and the option takes 12 + 10 = 22.
                if (left > x && left + button_width > x + width) {
                    left = x;
                    top += SETUP_TEXT_HEIGHT + 4;
                }
                // WS_GROUP on the first button alone makes the option one group, in which checking
                // a button clears the other. The next control with WS_GROUP ends it.
                HWND button = add_control(page, L"BUTTON", choice.setup_text,
                                          BS_AUTORADIOBUTTON | (controls.empty() ? WS_GROUP | WS_TABSTOP : 0), left,
                                          top, button_width, SETUP_TEXT_HEIGHT + 2,
                                          id + static_cast<int>(controls.size()));
                SendMessageW(button, BM_SETCHECK, value == choice.name ? BST_CHECKED : BST_UNCHECKED, 0);
                controls.push_back(button);
                left += button_width + 6;
            }
            return top - y + SETUP_TEXT_HEIGHT + 2;
        }
        case OptionKind::on_off: {
            // Two lines when one does not hold the text.
            const int lines = text_width(page, row.setup_text) + 16 > width ? 2 : 1;
            HWND check = add_control(page, L"BUTTON", row.setup_text,
                                     BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP | WS_TABSTOP | WS_GROUP, x, y, width,
                                     lines * SETUP_TEXT_HEIGHT + 2, id);
            SendMessageW(check, BM_SETCHECK, value == "on" ? BST_CHECKED : BST_UNCHECKED, 0);
            controls.push_back(check);
            return lines * SETUP_TEXT_HEIGHT + 2;
        }
        case OptionKind::number: {
            HWND field = add_control(page, WC_EDITW, std::to_string(row.get(sheet.pages.loaded_options)),
                                     ES_NUMBER | ES_RIGHT | WS_BORDER | WS_TABSTOP | WS_GROUP, x, y,
                                     SETUP_NUMBER_WIDTH, SETUP_BUTTON_HEIGHT - 2, id);
            // UDS_AUTOBUDDY attaches the spin to the control made just before it, so no other may
            // be created between the field and the spin. UDS_NOTHOUSANDS keeps separators out of
            // the text, which number_shown reads as plain digits.
            HWND spin = add_control(page, UPDOWN_CLASSW, "",
                                    UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                    0, 0, 0, 0, id + 1);
            // The range comes before the position, because a position outside the current range is
            // cut to fit it.
            SendMessageW(spin, UDM_SETRANGE32, 0, row.largest);
            SendMessageW(spin, UDM_SETPOS32, 0, row.get(sheet.pages.loaded_options));
            // The spin is left out: the code that reads or writes the number takes the front
            // control, which must be the field.
            controls.push_back(field);
            return SETUP_BUTTON_HEIGHT - 2;
        }
    }
    return 0;
}

void lay_out_display(SetupSheet& sheet, HWND page) {
    // Controls start at 7 + 110 + 3 = 120 and have 344 - 7 - 120 = 217 units.
    constexpr int control_x = SETUP_MARGIN + SETUP_OPTION_TITLE_WIDTH + 3;
    constexpr int control_width = SETUP_PAGE_WIDTH - SETUP_MARGIN - control_x;
    int y = SETUP_MARGIN;
    for (size_t i = 0; i < std::size(port_option_table); ++i) {
        const PortOptionRow& row = port_option_table[i];
        // A row without a title gets no line of its own. The second row of a pair must be such a
        // row, since the first one's turn already adds its controls.
        if (row.setup_title == nullptr) continue;
        const int title_lines = text_width(page, row.setup_title) > SETUP_OPTION_TITLE_WIDTH ? 2 : 1;
        add_text(page, row.setup_title, SETUP_MARGIN, y + 2, SETUP_OPTION_TITLE_WIDTH, title_lines * SETUP_TEXT_HEIGHT);
        int height = add_option_controls(sheet, page, i, control_x, y, control_width);
        if (row.pairs_with_next) {
            // The next option joins this one's line: "width x height", and a note on 0 under it.
            const int second_x = control_x + SETUP_NUMBER_WIDTH + 12;
            add_control(page, L"STATIC", "x", SS_CENTER, control_x + SETUP_NUMBER_WIDTH + 2, y + 2, 8,
                        SETUP_TEXT_HEIGHT, -1);
            // The second field starts at 120 + 44 + 12 = 176. Its height is not counted, as it
            // shares the first one's line; a row that pairs needs another after it in the table.
            add_option_controls(sheet, page, i + 1, second_x, y, control_width - (second_x - control_x));
            const std::string note_text = zero_pair_text(row);
            const int note_lines = text_width(page, note_text) > control_width ? 2 : 1;
            HWND note = add_text(page, note_text, control_x, y + height + 3, control_width, note_lines * SETUP_TEXT_HEIGHT);
            EnableWindow(note, FALSE);
            height += note_lines * SETUP_TEXT_HEIGHT + 3;
        }
        // The taller side sets the step: a title of two lines takes 18 units against a number
        // field's 12, so the next option starts 24 lower.
        y += std::max(height, title_lines * SETUP_TEXT_HEIGHT + 2) + 6;
    }
}

// The row of a number field's spin or field, or none.
const PortOptionRow* number_row_of(int id, size_t& index) {
    if (id < option_id) return nullptr;
    // Works for the field and its spin alike: 320 and 321 both give row 2. `index` can be set even
    // when the result is null, so callers use it only after testing the row.
    index = static_cast<size_t>((id - option_id) / 10);
    if (index >= std::size(port_option_table) || port_option_table[index].kind != OptionKind::number) return nullptr;
    return &port_option_table[index];
}

void show_number(SetupSheet& sheet, size_t index, int value) {
    set_text(sheet.option_controls[index].front(), std::to_string(value));
}

// A spin's step, through the rule every number follows (spun_number).
bool spin_number(SetupSheet& sheet, const NMUPDOWN& step) {
    size_t index = 0;
    const PortOptionRow* row = number_row_of(static_cast<int>(step.hdr.idFrom), index);
    // False leaves the step to the spin itself.
    if (row == nullptr || sheet.option_controls[index].empty()) return false;
    const int before = number_shown(sheet.option_controls[index].front());
    // Keeps the step within the range before the rule sees it: at 95 with a largest of 100, a step
    // of 10 gives 100.
    const int value = std::clamp(before + step.iDelta, 0, row->largest);
    // An unreadable number counts as 0 here, so a step does not pass a negative value before;
    // number_left passes -1 for a typed one.
    show_number(sheet, index, spun_number(*row, before < 0 ? 0 : before, value));
    return true;
}

// A value typed below the smallest goes to the nearer of 0 and the smallest once the field is left.
void number_left(SetupSheet& sheet, int id) {
    size_t index = 0;
    const PortOptionRow* row = number_row_of(id, index);
    if (row == nullptr) return;
    const int typed = number_shown(sheet.option_controls[index].front());
    // A number too long to read stays as typed, for OK to deal with.
    if (typed < 0) return;
    const int valid = spun_number(*row, -1, typed);
    // Written only when the rule changes it, so a valid entry is not touched on leaving the field.
    if (valid != typed) show_number(sheet, index, valid);
}

// The value one option's controls show, as the file writes it.
std::string shown_value(const PortOptionRow& row, const std::vector<HWND>& controls) {
    switch (row.kind) {
        case OptionKind::choice:
            if (row.choices.size() == 2) {
                for (size_t i = 0; i < controls.size(); ++i) {
                    if (SendMessageW(controls[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return row.choices[i].name;
                }
                // With neither button checked the first choice stands in.
                return row.choices.front().name;
            }
            // CB_GETCURSEL gives -1 when nothing is selected, so the sign is tested before the
            // cast to an unsigned type.
            if (const LRESULT item = SendMessageW(controls.front(), CB_GETCURSEL, 0, 0);
                item >= 0 && static_cast<size_t>(item) < row.choices.size()) {
                return row.choices[static_cast<size_t>(item)].name;
            }
            return "";
        case OptionKind::on_off:
            return SendMessageW(controls.front(), BM_GETCHECK, 0, 0) == BST_CHECKED ? "on" : "off";
        case OptionKind::number:
            // Goes out as typed, even when empty; no range is applied here.
            return text_of(controls.front());
    }
    return "";
}

// The options as the page shows them (read_shown_options).
std::string shown_options(const SetupSheet& sheet, PortOptions& options) {
    return read_shown_options(sheet.pages.loaded_options, options, [&](size_t i) -> std::optional<std::string> {
        // No value at all marks an option the page does not show, which differs from one shown
        // with an empty text.
        if (sheet.option_controls[i].empty()) return std::nullopt;
        return shown_value(port_option_table[i], sheet.option_controls[i]);
    });
}

// ---- The sheet ----

void show_problem(HWND page, const std::string& text) {
    // The sheet, not the page, owns the message box, so its OK and Cancel are blocked too while
    // the message is open.
    MessageBoxW(GetParent(page), wide(text).c_str(), wide(setup_window_title).c_str(), MB_ICONWARNING | MB_OK);
}

// OK: everything saved closes the sheet; otherwise the message, and the sheet stays.
bool apply(SetupSheet& sheet, HWND page) {
    PortOptions options;
    const std::string problem = shown_options(sheet, options);
    // A problem found while reading the page is handed on with the options, and save_pages answers
    // with the one message to show; an empty one means success.
    const std::string message = save_pages(sheet.pages, options, problem);
    if (message.empty()) return true;
    show_problem(page, message);
    return false;
}

INT_PTR CALLBACK page_procedure(HWND page, UINT message, WPARAM first, LPARAM second) {
    SetupSheet* sheet = running_sheet;
    // Zero until WM_INITDIALOG stores the kind, which would read as the keyboard page; that
    // message therefore takes the kind from lParam instead.
    const auto kind = static_cast<PageKind>(GetWindowLongPtrW(page, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG: {
            const auto& sheet_page = *reinterpret_cast<const PROPSHEETPAGEW*>(second);
            SetWindowLongPtrW(page, GWLP_USERDATA, sheet_page.lParam);
            switch (static_cast<PageKind>(sheet_page.lParam)) {
                case PageKind::keyboard:
                    lay_out_keyboard(*sheet, page);
                    // One timer serves the whole sheet. It sits on this page but goes on while
                    // another page is in front, since a hidden window still gets its timer
                    // messages.
                    if (sheet->watch != nullptr) SetTimer(page, joystick_timer, joystick_poll_ms, nullptr);
                    // Posted, not sent, so the box comes up from the message loop and not in the
                    // middle of making the pages.
                    if (!sheet->pages.notices.empty()) PostMessageW(page, show_notices_message, 0, 0);
                    break;
                case PageKind::controller: lay_out_controller(*sheet, page); break;
                case PageKind::display: lay_out_display(*sheet, page); break;
            }
            return TRUE;
        }
        case show_notices_message: show_problem(page, sheet->pages.notices); return TRUE;
        case WM_TIMER:
            // A tick can come before the Controller page has made its lists, and a binding found
            // then would have nowhere to be shown.
            if (first == joystick_timer && sheet->joy_lists[0] != nullptr) poll_joystick(*sheet);
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(first);
            const int code = HIWORD(first);
            if (kind == PageKind::keyboard && code == BN_CLICKED) keyboard_command(*sheet, id);
            if (kind == PageKind::controller) controller_command(*sheet, id, code);
            if (kind == PageKind::display && code == EN_KILLFOCUS) number_left(*sheet, id);
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(second);
            LRESULT result = 0;
            bool handled = false;
            if (header.code == UDN_DELTAPOS) {
                // The cast holds because NMUPDOWN begins with the NMHDR that was just read.
                handled = spin_number(*sheet, *reinterpret_cast<const NMUPDOWN*>(second));
                result = handled;  // the spin's own step is not taken
            } else if (header.code == PSN_APPLY && kind == PageKind::keyboard) {
                // The sheet sends PSN_APPLY to its pages in turn; one page answers for all three,
                // so OK saves once.
                handled = true;
                // The failing result keeps the sheet open on the page the user is looking at.
                result = apply(*sheet, page) ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
            }
            if (!handled) return FALSE;
            // A dialog procedure's own return value says just whether the message was handled; the
            // answer to a notification goes through DWLP_MSGRESULT.
            SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
            return TRUE;
        }
        default: return FALSE;
    }
}

// The sheet in the middle of the screen, once it has its size.
int CALLBACK sheet_callback(HWND window, UINT message, LPARAM) {
    if (message != PSCB_INITIALIZED) return 0;
    RECT box{};
    GetWindowRect(window, &box);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The work area leaves out the taskbar and may not start at 0, so its left and top are added.
    // In one 1920 wide from 0, a sheet of 600 goes to (1920 - 600) / 2 = 660.
    SetWindowPos(window, nullptr, work.left + (work.right - work.left - (box.right - box.left)) / 2,
                 work.top + (work.bottom - work.top - (box.bottom - box.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

}  // namespace

int run_setup_sheet(HINSTANCE instance, const SetupFiles& files) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    SetupSheet sheet;
    sheet.pages = open_setup_pages(files);
    sheet.watch = start_joystick_watch();
    // Must come before PropertySheetW, which makes the pages, and their WM_INITDIALOG already uses
    // the sheet.
    running_sheet = &sheet;

    // The pages keep pointers into these texts, so they must live until PropertySheetW returns.
    const std::wstring titles[] = {wide(keyboard_page_title), wide(controller_page_title), wide(display_page_title)};
    PROPSHEETPAGEW pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEW);
        // Every page is made with the sheet: OK reads the Display page, and
        // Laptop keys sets it, even when it was never opened.
        pages[i].dwFlags = PSP_USETITLE | PSP_PREMATURE;
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEW(SETUP_PAGE_TEMPLATE);
        pages[i].pfnDlgProc = page_procedure;
        pages[i].pszTitle = titles[i].c_str();
        // The index becomes the page's PageKind in WM_INITDIALOG.
        pages[i].lParam = i;
    }
    const std::wstring caption = wide(setup_window_title);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(PROPSHEETHEADERW);
    // PSH_NOAPPLYNOW takes away the Apply button, but OK still sends PSN_APPLY.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP | PSH_USECALLBACK;
    header.hInstance = instance;
    header.pszCaption = caption.c_str();
    header.nPages = 3;
    header.ppsp = pages;
    header.pfnCallback = sheet_callback;

    // Limited to this thread, so keys pressed in other programs do not come here and no module
    // handle is needed.
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, keyboard_hook, nullptr, GetCurrentThreadId());
    // Returns when the sheet has closed. Until then the sheet's state, titles and page array on
    // this stack are in use.
    const INT_PTR shown = PropertySheetW(&header);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    // Cleared once the hook is gone and the pages are closed, and before the watch they polled is
    // stopped.
    running_sheet = nullptr;
    stop_joystick_watch(sheet.watch);
    // Only a failure to open is negative; Cancel gives 0 and ends with exit code 0, just as OK
    // does.
    if (shown < 0) {
        MessageBoxW(nullptr, L"The setup window cannot be opened.", caption.c_str(), MB_ICONERROR | MB_OK);
        return 1;
    }
    return 0;
}
