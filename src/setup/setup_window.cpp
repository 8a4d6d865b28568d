/*
 * Builds the GTK window that edits key bindings, controller bindings and port options, and runs it
 * until it closes. One SetupWindow holds the edited bindings, the loaded options and the widgets,
 * and its address goes to the callbacks that need them. Binding changes go straight into
 * `pages.bindings` and are shown again from there, while option changes stay in the Display page's
 * widgets until OK reads them. Changing a binding by pressing takes two steps: a button stores the
 * action, then on_key_press or the joystick timer completes it. on_ok hands everything to
 * save_pages; Cancel, Escape and the close box leave the main loop without that call.
 */
#include "setup/setup_window.h"

#include <gtk/gtk.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "input/key_names.h"
#include "platform/port/port_option_table.h"
#include "platform/port/port_options.h"
#include "platform/sdl/sdl_joystick_watch.h"
#include "setup/setup_choices.h"
#include "setup/setup_pages.h"

namespace {

// At 20 ms the controller is looked at about 50 times a second, often enough to catch a short
// press.
constexpr guint joystick_poll_ms = 20;
// Actions are numbered 0 to 7, so -1 can never be mistaken for a row.
constexpr int no_action = -1;

// The state shared by the callbacks, which get a plain pointer to it. It lives on the stack of
// run_setup_window, so the timer must be gone and the main loop over before that function returns.
struct SetupWindow {
    GtkWidget* window = nullptr;
    GtkWidget* notice = nullptr;
    // The bindings in here are edited in place, but `loaded_options` keeps its loaded values:
    // on_laptop_keys and shown_options both compare with or start from them.
    SetupPages pages;

    // Indexed by action, as are `joy_combos`; the labels only display, and show_keys refills them
    // from the bindings.
    GtkWidget* key_labels[8] = {};
    GtkWidget* key_status = nullptr;
    int key_action = no_action;  // the action waiting for a key press

    GtkWidget* joy_combos[8] = {};
    GtkWidget* joy_status = nullptr;
    ControllerWait joy_wait;
    // Set while show_joy refills the lists, so that on_joy_chosen can tell the program's own
    // changes from the player's.
    bool filling_combos = false;
    // Null when the controllers cannot be read; then no timer runs and poll_joystick must not be
    // called, since it dereferences this.
    JoystickWatch* watch = nullptr;
    guint timer = 0;

    // The Display page's widgets of each port option, by its row: a radio
    // button for each choice, or one list, check button or spin button.
    std::vector<GtkWidget*> option_widgets[std::size(port_option_table)];
};

GtkWidget* left_label(const std::string& text) {
    GtkWidget* label = gtk_label_new(text.c_str());
    // GTK centers a label's text in its space by default; 0 moves it to the left edge, so the rows
    // of a column line up.
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    return label;
}

GtkWidget* dim_label(const std::string& text) {
    GtkWidget* label = left_label(text);
    gtk_style_context_add_class(gtk_widget_get_style_context(label), "dim-label");
    return label;
}

// A page of the eight actions: name, role, the binding's widget from
// `values` and a button that starts a change; a status line; the page's buttons.
GtkWidget* action_page(SetupWindow& setup, GtkWidget* const (&values)[8], const char* row_button, GCallback on_row,
                       GtkWidget*& status, std::initializer_list<std::pair<const char*, GCallback>> page_buttons) {
    // The widgets in `values` must exist already, while `status` is created here and handed back
    // through the reference. Callers can therefore set a status text only after this returns.
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(page), 12);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 16);
    for (int i = 0; i < 8; ++i) {
        gtk_grid_attach(GTK_GRID(grid), left_label(action_names[i].title), 0, i, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), dim_label(action_names[i].role), 1, i, 1, 1);
        // Only the third column asks for spare width, so widening the window stretches the binding
        // and leaves the names and buttons at their own size.
        gtk_widget_set_hexpand(values[i], TRUE);
        gtk_grid_attach(GTK_GRID(grid), values[i], 2, i, 1, 1);
        GtkWidget* button = gtk_button_new_with_label(row_button);
        // All eight buttons share one callback, so each carries its row number; on_change_key and
        // on_press_joy read it back under the same "action" key.
        g_object_set_data(G_OBJECT(button), "action", GINT_TO_POINTER(i));
        g_signal_connect(button, "clicked", on_row, &setup);
        gtk_grid_attach(GTK_GRID(grid), button, 3, i, 1, 1);
    }
    gtk_box_pack_start(GTK_BOX(page), grid, FALSE, FALSE, 0);
    status = left_label("");
    gtk_label_set_line_wrap(GTK_LABEL(status), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(status), 60);
    gtk_box_pack_start(GTK_BOX(page), status, FALSE, FALSE, 0);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    for (const auto& [text, on_click] : page_buttons) {
        GtkWidget* button = gtk_button_new_with_label(text);
        g_signal_connect(button, "clicked", on_click, &setup);
        gtk_box_pack_start(GTK_BOX(buttons), button, FALSE, FALSE, 0);
    }
    gtk_box_pack_start(GTK_BOX(page), buttons, FALSE, FALSE, 0);
    return page;
}

// ---- Keyboard ----

void set_joy_status(SetupWindow& setup, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(setup.joy_status), text.c_str());
}

// Rewrites all eight rows rather than the changed one, since the default and laptop sets can
// change several bindings at once.
void show_keys(SetupWindow& setup) {
    for (int i = 0; i < 8; ++i) {
        gtk_label_set_text(GTK_LABEL(setup.key_labels[i]), key_row_text(setup.pages.bindings, i).c_str());
    }
}

void set_key_status(SetupWindow& setup, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(setup.key_status), text.c_str());
}

// Only starts the wait. The binding changes in on_key_press, and pressing another row's button
// meanwhile simply moves the wait to that action.
void on_change_key(GtkButton* button, gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    setup.key_action = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "action"));
    set_key_status(setup, key_waiting_text(setup.pages.bindings, setup.key_action));
}

void on_laptop_keys(GtkButton*, gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    // The Display page shows the laptop's options, for OK to save with the rest.
    PortOptions laptop = setup.pages.loaded_options;
    // The call changes the bindings directly but the options only in the `laptop` copy, so
    // `loaded_options` still says what was loaded and can be compared with it below.
    const std::string status = choose_laptop_keys(setup.pages.bindings, laptop);
    for (size_t i = 0; i < std::size(port_option_table); ++i) {
        const PortOptionRow& row = port_option_table[i];
        // Only check buttons whose option differs from the loaded value are set. An option loaded
        // as 0 that the laptop set turns to 1 gets ticked; one equal in both keeps whatever the
        // player has ticked on the page.
        if (row.kind == OptionKind::on_off && !setup.option_widgets[i].empty() &&
            row.get(laptop) != row.get(setup.pages.loaded_options)) {
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(setup.option_widgets[i].front()), row.get(laptop) != 0);
        }
    }
    // A wait left open would take the next key press and overwrite one of the bindings just
    // chosen.
    setup.key_action = no_action;
    show_keys(setup);
    set_key_status(setup, status);
}

void on_default_keys(GtkButton*, gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    const std::string status = choose_default_keys(setup.pages.bindings);
    setup.key_action = no_action;
    show_keys(setup);
    set_key_status(setup, status);
}

// While an action waits for its key, every key press is taken for it and
// does nothing else (Space does not press the focused button).
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    // The handler sits on the window and runs before GTK passes the key to the focused widget, so
    // TRUE swallows the press. Escape ends one thing at a time: first a controller wait, then a
    // key wait, and only with neither pending does it close the window.
    auto& setup = *static_cast<SetupWindow*>(data);
    if (setup.joy_wait.action != no_action && event->keyval == GDK_KEY_Escape) {
        setup.joy_wait.action = no_action;
        set_joy_status(setup, joy_stopped_text());
        return TRUE;
    }
    if (setup.key_action == no_action) {
        if (event->keyval == GDK_KEY_Escape) {
            gtk_main_quit();
            return TRUE;
        }
        // FALSE lets GTK go on with the press, which keeps Tab, Space and the arrow keys working
        // while no action waits.
        return FALSE;
    }
    // Copied because the wait is cleared before key_kept_text needs the action's number.
    const int action = setup.key_action;
    if (event->keyval == GDK_KEY_Escape) {
        setup.key_action = no_action;
        set_key_status(setup, key_kept_text(setup.pages.bindings, action));
        return TRUE;
    }
    // X11 and Wayland hardware keycodes are the Linux event code + 8.
    const KeyName* key = key_of_evdev(static_cast<int>(event->hardware_keycode) - 8);
    // The lookup above takes off the 8: the A key arrives as hardware keycode 38 and is looked up
    // as event code 30. The screenshot key passed here is the loaded one, not a value still being
    // edited.
    const KeyTaken taken = take_key(setup.pages.bindings, action, key, setup.pages.loaded_options.screenshot_key);
    // When the key is not bound the action stays in `key_action`, so the player reads the reason
    // in the status line and can press another key at once.
    if (taken.bound) {
        setup.key_action = no_action;
        show_keys(setup);
    }
    set_key_status(setup, taken.status);
    return TRUE;
}

GtkWidget* keyboard_page(SetupWindow& setup) {
    // The loop variable is a reference to the pointer, so the new labels land in `key_labels`
    // itself. They must be there before action_page puts them into its grid, and `key_status`
    // exists only after it.
    for (GtkWidget*& label : setup.key_labels) label = left_label("");
    GtkWidget* page =
        action_page(setup, setup.key_labels, change_key_button, G_CALLBACK(on_change_key), setup.key_status,
                    {{laptop_keys_button, G_CALLBACK(on_laptop_keys)}, {defaults_button, G_CALLBACK(on_default_keys)}});
    set_key_status(setup, keyboard_hint());
    show_keys(setup);
    return page;
}

// ---- Controller ----

// Each list holds the 32 buttons, the four stick directions and, when the
// file holds another code, that code.
void show_joy(SetupWindow& setup) {
    // Clearing a list and choosing a row both emit "changed". Without this flag a refill would run
    // on_joy_chosen for every row, and its note about a shared button could replace the status
    // text.
    setup.filling_combos = true;
    for (int i = 0; i < 8; ++i) {
        GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(setup.joy_combos[i]);
        gtk_combo_box_text_remove_all(combo);
        for (uint32_t code : joy_choices()) {
            // The row's id is the code in decimal, so code 3 has the id "3"; on_joy_chosen turns
            // it back into a number.
            gtk_combo_box_text_append(combo, std::to_string(code).c_str(), joy_choice_text(code).c_str());
        }
        const std::string id = std::to_string(setup.pages.bindings.joy[i]);
        // GTK returns FALSE when no row has that id. The code from the file then gets a row of its
        // own, so that it is shown and kept instead of leaving the list blank.
        if (!gtk_combo_box_set_active_id(GTK_COMBO_BOX(combo), id.c_str())) {
            gtk_combo_box_text_append(combo, id.c_str(), joy_choice_text(setup.pages.bindings.joy[i]).c_str());
            gtk_combo_box_set_active_id(GTK_COMBO_BOX(combo), id.c_str());
        }
    }
    setup.filling_combos = false;
}

void on_joy_chosen(GtkComboBox* combo, gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    if (setup.filling_combos) return;
    const int action = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(combo), "action"));
    // The id is null when no row is active, and the binding then keeps its old code.
    if (const char* id = gtk_combo_box_get_active_id(combo)) setup.pages.bindings.joy[action] = std::stoul(id);
    // An empty text means there is nothing to report, and the status line stays as it was.
    if (const std::string shared = joy_shared_text(setup.pages.bindings, action); !shared.empty()) {
        set_joy_status(setup, shared);
    }
}

void on_press_joy(GtkButton* button, gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    const int action = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "action"));
    // With nothing to press, the list of codes is offered instead of a wait.
    if (setup.watch == nullptr || joystick_watch_name(*setup.watch).empty()) {
        // Both cases leave `joy_wait` untouched. The null test comes first in the condition above
        // because joystick_watch_name needs a real watch.
        set_joy_status(setup, setup.watch == nullptr ? joy_unreadable_text() : joy_none_connected_text());
        gtk_combo_box_popup(GTK_COMBO_BOX(setup.joy_combos[action]));
        return;
    }
    setup.joy_wait.action = action;
    // Cleared for every new wait, so that what an earlier wait had already seen released does not
    // count for this one.
    setup.joy_wait.released = false;
    set_joy_status(setup, joy_waiting_text(setup.joy_wait.action));
}

// Runs from the GTK main loop, on the same thread as the callbacks, so the bindings need no lock.
// look_at_controller gets the pending wait and the bindings by each tick; the lists are rebuilt
// only when it reports a new binding, which avoids closing a list the player has open.
gboolean poll_joystick(gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    const ControllerLook look = look_at_controller(*setup.watch, setup.joy_wait, setup.pages.bindings);
    if (look.bound) show_joy(setup);
    if (!look.status.empty()) set_joy_status(setup, look.status);
    // Any other answer would remove the timer, and later presses would go unnoticed.
    return G_SOURCE_CONTINUE;
}

void on_default_joy(GtkButton*, gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    const std::string status = choose_default_joy(setup.pages.bindings);
    // Ends a pending wait, or a button pressed afterwards could still replace one of the defaults.
    setup.joy_wait.action = no_action;
    show_joy(setup);
    set_joy_status(setup, status);
}

GtkWidget* controller_page(SetupWindow& setup) {
    for (int i = 0; i < 8; ++i) {
        setup.joy_combos[i] = gtk_combo_box_text_new();
        // A list that opens below its box: one opened over its chosen row
        // leaves a tall blank band above the first rows.
        gtk_combo_box_set_wrap_width(GTK_COMBO_BOX(setup.joy_combos[i]), 1);
        // Set before the first fill and on the list itself, because on_joy_chosen receives the
        // list and not the row's button.
        g_object_set_data(G_OBJECT(setup.joy_combos[i]), "action", GINT_TO_POINTER(i));
        g_signal_connect(setup.joy_combos[i], "changed", G_CALLBACK(on_joy_chosen), &setup);
    }
    // show_joy comes after this call, when the lists are in the page and the status line exists
    // for any message.
    GtkWidget* page = action_page(setup, setup.joy_combos, press_joy_button, G_CALLBACK(on_press_joy),
                                  setup.joy_status, {{defaults_button, G_CALLBACK(on_default_joy)}});
    show_joy(setup);
    return page;
}

// ---- Display ----

// The widget of one option on the Display page, showing its value in
// `options`; `widgets` gets the widgets that hold the value.
// A number is 0 or from the row's smallest up (spun_number).
void keep_number_valid(GtkSpinButton* spin, gpointer data) {
    // `data` is the option's table row, passed by option_widget, which also stores the first
    // "before" value. spun_number gets the old value as well as the new one, so it can tell which
    // way the number moved.
    const PortOptionRow& row = *static_cast<const PortOptionRow*>(data);
    const int value = gtk_spin_button_get_value_as_int(spin);
    const int before = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(spin), "before"));
    const int valid = spun_number(row, before, value);
    // Stored before the value is corrected: gtk_spin_button_set_value emits "value-changed" again,
    // and that nested run must already find the corrected number as its "before".
    g_object_set_data(G_OBJECT(spin), "before", GINT_TO_POINTER(valid));
    if (valid != value) gtk_spin_button_set_value(spin, valid);
}

// `widgets` must come in empty: the radio buttons use its first entry to find their group, and
// shown_value expects the entries in the order of the row's choices.
GtkWidget* option_widget(const PortOptionRow& row, const PortOptions& options, std::vector<GtkWidget*>& widgets) {
    const std::string value = option_text(options, row.key);
    switch (row.kind) {
        case OptionKind::choice: {
            // More than two choices become a list with the choice's name as its id; two become
            // radio buttons. shown_value makes the same split by size, so the two must be changed
            // together.
            if (row.choices.size() > 2) {
                GtkWidget* list = gtk_combo_box_text_new();
                for (const OptionChoice& choice : row.choices) {
                    gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(list), choice.name, choice.setup_text);
                }
                gtk_combo_box_set_active_id(GTK_COMBO_BOX(list), value.c_str());
                widgets.push_back(list);
                return list;
            }
            GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
            for (const OptionChoice& choice : row.choices) {
                // The first button starts a group and the second joins it, which lets GTK keep
                // exactly one of them active.
                GtkWidget* button =
                    widgets.empty() ? gtk_radio_button_new_with_label(nullptr, choice.setup_text)
                                    : gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(widgets.front()),
                                                                                  choice.setup_text);
                // A lone active radio button ignores being switched off, so if `value` matches no
                // choice the first one stays chosen.
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), value == choice.name);
                gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
                widgets.push_back(button);
            }
            return box;
        }
        case OptionKind::on_off: {
            GtkWidget* check = gtk_check_button_new_with_label(row.setup_text);
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), value == "on");
            widgets.push_back(check);
            return check;
        }
        case OptionKind::number: {
            GtkWidget* spin = gtk_spin_button_new_with_range(0, row.largest, 1);
            // Arrow clicks move by 1 and Page Up or Page Down by 64.
            gtk_spin_button_set_increments(GTK_SPIN_BUTTON(spin), 1, 64);
            gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), row.get(options));
            // Value and "before" are set while no handler is connected, so the loaded number is
            // shown as it is and the first change has something to be compared with.
            g_object_set_data(G_OBJECT(spin), "before", GINT_TO_POINTER(row.get(options)));
            g_signal_connect(spin, "value-changed", G_CALLBACK(keep_number_valid), const_cast<PortOptionRow*>(&row));
            widgets.push_back(spin);
            return spin;
        }
    }
    return nullptr;
}

// The value one option's widgets show, as the file writes it.
std::string shown_value(const PortOptionRow& row, const std::vector<GtkWidget*>& widgets) {
    switch (row.kind) {
        case OptionKind::choice:
            if (row.choices.size() == 2) {
                for (size_t i = 0; i < widgets.size(); ++i) {
                    // Buttons were added in the order of the choices, so the index of the active
                    // one is also the index of its name.
                    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widgets[i]))) return row.choices[i].name;
                }
                return row.choices.front().name;
            }
            // A list without an active row has a null id, which must not be turned into a string;
            // the empty text is returned in its place.
            if (const char* id = gtk_combo_box_get_active_id(GTK_COMBO_BOX(widgets.front()))) return id;
            return "";
        case OptionKind::on_off:
            return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widgets.front())) ? "on" : "off";
        case OptionKind::number:
            return std::to_string(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(widgets.front())));
    }
    return "";
}


GtkWidget* display_page(SetupWindow& setup) {
    GtkWidget* grid = gtk_grid_new();
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 16);
    int line = 0;
    for (size_t i = 0; i < std::size(port_option_table); ++i) {
        const PortOptionRow& row = port_option_table[i];
        // A row without a title gets no line. The second row of a pair needs a null title too,
        // since it is built together with the first and would otherwise be built twice.
        if (row.setup_title == nullptr) continue;
        GtkWidget* widget = option_widget(row, setup.pages.loaded_options, setup.option_widgets[i]);
        if (row.pairs_with_next) {
            // The next option joins this one's line: "width x height", and a note on 0 under it.
            GtkWidget* pair = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
            gtk_box_pack_start(GTK_BOX(pair), widget, FALSE, FALSE, 0);
            gtk_box_pack_start(GTK_BOX(pair), gtk_label_new("x"), FALSE, FALSE, 0);
            // Reads the following table row, so the last row of the table must not be marked as
            // paired. The widgets go under the second row's own index, where shown_options looks
            // for them.
            GtkWidget* second =
                option_widget(port_option_table[i + 1], setup.pages.loaded_options, setup.option_widgets[i + 1]);
            gtk_box_pack_start(GTK_BOX(pair), second, FALSE, FALSE, 0);
            widget = pair;
        }
        gtk_grid_attach(GTK_GRID(grid), left_label(row.setup_title), 0, line, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), widget, 1, line++, 1, 1);
        if (row.pairs_with_next) {
            gtk_grid_attach(GTK_GRID(grid), dim_label(zero_pair_text(row)), 1, line++, 1, 1);
        }
    }
    return grid;
}

// The options as the page shows them (read_shown_options).
std::string shown_options(const SetupWindow& setup, PortOptions& options) {
    return read_shown_options(setup.pages.loaded_options, options, [&](size_t i) -> std::optional<std::string> {
        // Options without widgets give no value, which is different from an empty one.
        if (setup.option_widgets[i].empty()) return std::nullopt;
        return shown_value(port_option_table[i], setup.option_widgets[i]);
    });
}

// ---- Saving ----

void show_problem(SetupWindow& setup, const std::string& text) {
    // The text goes in through "%s", so a percent sign in a message or file name is not read as a
    // format.
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(setup.window), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), setup_window_title);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void on_ok(GtkButton*, gpointer data) {
    auto& setup = *static_cast<SetupWindow*>(data);
    PortOptions options;
    // A problem found while reading the page is not shown here but passed on, so save_pages
    // decides on the one message to show. With a message the window stays open and the player's
    // edits are kept; without one it closes.
    const std::string problem = shown_options(setup, options);
    if (const std::string message = save_pages(setup.pages, options, problem); !message.empty()) {
        show_problem(setup, message);
        return;
    }
    gtk_main_quit();
}

void on_cancel(GtkButton*, gpointer) { gtk_main_quit(); }

gboolean on_close_box(GtkWidget*, GdkEvent*, gpointer) {
    gtk_main_quit();
    // TRUE stops GTK from destroying the window itself; the main loop ends and run_setup_window
    // does the rest.
    return TRUE;
}

}  // namespace

int run_setup_window(int& argc, char**& argv) {
    // gtk_init_check reports a missing display by its result, where gtk_init would end the
    // process.
    if (!gtk_init_check(&argc, &argv)) {
        g_printerr("wendrix2-setup: no display; the command-line options work without one (see --help)\n");
        return 1;
    }
    SetupWindow setup;
    setup.pages = open_setup_pages({});
    // A reference into `setup.pages`, read again after the widgets are shown, so `pages` must not
    // be replaced below.
    const std::string& notices = setup.pages.notices;
    setup.watch = start_joystick_watch();

    setup.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(setup.window), setup_window_title);
    gtk_window_set_position(GTK_WINDOW(setup.window), GTK_WIN_POS_CENTER);
    g_signal_connect(setup.window, "delete-event", G_CALLBACK(on_close_box), nullptr);
    g_signal_connect(setup.window, "key-press-event", G_CALLBACK(on_key_press), &setup);

    GtkWidget* body = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(body), 8);
    setup.notice = left_label(notices);
    gtk_label_set_line_wrap(GTK_LABEL(setup.notice), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(setup.notice), 60);
    gtk_box_pack_start(GTK_BOX(body), setup.notice, FALSE, FALSE, 0);
    GtkWidget* pages = gtk_notebook_new();
    // The three page functions fill the label, list and status pointers of `setup`. They must all
    // have run before the first poll or status text further down.
    gtk_notebook_append_page(GTK_NOTEBOOK(pages), keyboard_page(setup), gtk_label_new(keyboard_page_title));
    gtk_notebook_append_page(GTK_NOTEBOOK(pages), controller_page(setup), gtk_label_new(controller_page_title));
    gtk_notebook_append_page(GTK_NOTEBOOK(pages), display_page(setup), gtk_label_new(display_page_title));
    gtk_box_pack_start(GTK_BOX(body), pages, TRUE, TRUE, 0);

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 8);
    GtkWidget* cancel = gtk_button_new_with_label("Cancel");
    GtkWidget* ok = gtk_button_new_with_label("OK");
    gtk_widget_set_name(ok, "ok");
    g_signal_connect(cancel, "clicked", G_CALLBACK(on_cancel), nullptr);
    g_signal_connect(ok, "clicked", G_CALLBACK(on_ok), &setup);
    gtk_container_add(GTK_CONTAINER(buttons), cancel);
    gtk_container_add(GTK_CONTAINER(buttons), ok);
    gtk_box_pack_start(GTK_BOX(body), buttons, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(setup.window), body);

    if (setup.watch != nullptr) {
        // A first look before the timer starts, so the status line need not wait for the first
        // tick.
        poll_joystick(&setup);
        setup.timer = g_timeout_add(joystick_poll_ms, poll_joystick, &setup);
    } else {
        set_joy_status(setup, joy_unreadable_text());
    }
    gtk_widget_show_all(setup.window);
    // Must follow gtk_widget_show_all, which would make the empty notice visible again.
    if (notices.empty()) gtk_widget_hide(setup.notice);
    gtk_main();
    // The timer goes first, because poll_joystick uses the watch that the next call stops.
    if (setup.timer != 0) g_source_remove(setup.timer);
    stop_joystick_watch(setup.watch);
    return 0;
}
