// Sonvale: one dialog that switches the game's sound on or off.
#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/game_directory_note.h"
#include "formats/settings_layout.h"
#include "sonvale/sonvale_dialog.h"
#include "sonvale/sound_switch_file.h"

namespace {

const char* const caption = SONVALE_CAPTION;
const char* const check_text = SONVALE_CHECK_TEXT;
const char* const cancel_text = SONVALE_CANCEL_TEXT;
const char* const ok_text = SONVALE_OK_TEXT;
const char* const cannot_open_text = SONVALE_CANNOT_OPEN_TEXT;
const char* const save_failed_text = SONVALE_SAVE_FAILED_TEXT;

// The dialog's layout in dialog units, as its template gives it.
struct DialogItem {
    int x, y, width, height;
};
// Each RECT macro expands to four comma-separated numbers, which fill x, y, width and height in
// order; the resource template shares them.
constexpr DialogItem dialog_size{SONVALE_DIALOG_RECT};
constexpr DialogItem check_item{SONVALE_CHECK_RECT};
constexpr DialogItem cancel_item{SONVALE_CANCEL_RECT};
constexpr DialogItem ok_item{SONVALE_OK_RECT};

// The dialog's controls are drawn as tight as its layout; the message boxes
// keep the theme's button sizes, with a margin round their OK button.
const char* const dialog_name = "sonvale-dialog";
// Both names are the #ids in dialog_css, set with gtk_widget_set_name; a rename must be made in
// both places.
const char* const message_name = "sonvale-message";
const char* const dialog_css = "* { font-family: \"IPAPGothic\", \"IPAGothic\", sans-serif; font-size: 9pt; }"
                               "#sonvale-dialog button, #sonvale-dialog checkbutton { padding: 0; min-height: 0; }"
                               "#sonvale-message .dialog-action-area { margin: 0 12px 12px 12px; }";

// Dialog units are a quarter of the font's average character width and an
// eighth of its height.
struct DialogUnits {
    // Used when the text measures as nothing; 1.5 gives a dialog of 171 by 70 pixels.
    double x_pixels = 1.5;
    double y_pixels = 1.5;
};

// Measures the 52 letters in the widget's own font, so the style sheet must be in place before
// this is called.
DialogUnits measure_dialog_units(GtkWidget* widget) {
    DialogUnits units;
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    if (width > 0 && height > 0) {
        // Dividing by 26 gives the width of a letter pair, and adding one before halving rounds to
        // the average as dialog units do, here without dropping the fraction. A text 364 pixels
        // wide and 16 high gives 14, then 7.5, then 1.875 pixels across per unit and 2 down.
        units.x_pixels = ((width / 26.0 + 1) / 2) / 4.0;
        units.y_pixels = height / 8.0;
    }
    return units;
}

// Scales one item and puts it at its place; the casts cut fractions off. With units of 1.875 and
// 2, the OK button at 59, 30 sized 50 by 14 lands at 110, 60 and asks for 93 by 28. The size is a
// minimum: GTK makes the widget larger if its content needs it.
void place(GtkFixed* fixed, GtkWidget* widget, const DialogItem& item, const DialogUnits& units) {
    gtk_widget_set_size_request(widget, static_cast<int>(item.width * units.x_pixels),
                                static_cast<int>(item.height * units.y_pixels));
    gtk_fixed_put(fixed, widget, static_cast<int>(item.x * units.x_pixels), static_cast<int>(item.y * units.y_pixels));
}

// A message box: the exclamation icon, the text and one OK button.
void show_message(const char* text) {
    // No parent is given, since main has destroyed the dialog before it shows a message.
    GtkWidget* box = gtk_dialog_new_with_buttons(caption, nullptr, GTK_DIALOG_MODAL, ok_text, GTK_RESPONSE_OK, nullptr);
    gtk_widget_set_name(box, message_name);
    gtk_window_set_resizable(GTK_WINDOW(box), FALSE);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    gtk_box_pack_start(GTK_BOX(row), gtk_image_new_from_icon_name("dialog-warning", GTK_ICON_SIZE_DIALOG), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), gtk_label_new(text), FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(box))), row);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    gtk_widget_show_all(box);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

// The buttons are plain widgets in the fixed layout, not GTK action buttons, so each needs a
// handler that turns its click into a response, which ends gtk_dialog_run in main.
void cancel_dialog(GtkButton*, gpointer dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); }

void confirm_dialog(GtkButton*, gpointer dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK); }

// Enter does what the focused button does, and confirms from the check box.
gboolean answer_enter(GtkWidget* dialog, GdkEventKey* event, gpointer cancel) {
    if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter) return FALSE;
    // cancel is the button passed at connection time; focus on anything else, the check box
    // included, confirms.
    const bool on_cancel = gtk_window_get_focus(GTK_WINDOW(dialog)) == cancel;
    gtk_dialog_response(GTK_DIALOG(dialog), on_cancel ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
    // Stops the key here, so the focused widget does not act on it as well.
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version print and end, without a window or a file.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("Usage: sonvale\nSwitches Wendrix2's sound on or off: tick or clear the box and press OK\n"
                        "(byte %zu of %s).\n%s",
                        settings_sound_switch_at, settings_file_path, game_directory_note().c_str());
            return 0;
        }
        if (arg == "--version") {
            std::printf("sonvale %s\n", WENDRIX2_VERSION);
            return 0;
        }
    }
    // Unlike gtk_init, this returns FALSE without a display, so the program can say so and exit
    // with 1.
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "sonvale: no display: the dialog cannot be shown, so the sound switch is unchanged\n");
        return 1;
    }

    GtkCssProvider* css = gtk_css_provider_new();
    // Loaded before the dialog is measured, since the font size set here decides the dialog units.
    gtk_css_provider_load_from_data(css, dialog_css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    GtkWidget* dialog = gtk_dialog_new();
    gtk_widget_set_name(dialog, dialog_name);
    gtk_window_set_title(GTK_WINDOW(dialog), caption);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    const DialogUnits units = measure_dialog_units(dialog);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, static_cast<int>(dialog_size.width * units.x_pixels),
                                static_cast<int>(dialog_size.height * units.y_pixels));
    GtkWidget* check = gtk_check_button_new_with_label(check_text);
    // The box starts ticked whatever the file holds; the current switch is not read.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), TRUE);
    GtkWidget* cancel = gtk_button_new_with_label(cancel_text);
    GtkWidget* ok = gtk_button_new_with_label(ok_text);
    place(GTK_FIXED(fixed), check, check_item, units);
    place(GTK_FIXED(fixed), cancel, cancel_item, units);
    place(GTK_FIXED(fixed), ok, ok_item, units);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), fixed);

    g_signal_connect(cancel, "clicked", G_CALLBACK(cancel_dialog), dialog);
    g_signal_connect(ok, "clicked", G_CALLBACK(confirm_dialog), dialog);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(answer_enter), cancel);
    gtk_widget_set_can_default(ok, TRUE);
    gtk_widget_grab_default(ok);
    gtk_widget_show_all(dialog);
    // Moves the focus to the check box, so Enter pressed straight away confirms.
    gtk_widget_grab_focus(check);

    // OK ends the dialog with the check box's state; Cancel, Escape and the
    // close box end it without writing.
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Escape and the close box give GTK_RESPONSE_DELETE_EVENT, so a test for OK alone covers them
    // with Cancel.
    const bool confirmed = response == GTK_RESPONSE_OK;
    // Read while the check box still exists; the next line destroys it with the dialog.
    const bool checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();

    if (confirmed) {
        std::string reason;
        const SoundSwitchSave saved = save_sound_switch(settings_file_path, checked, reason);
        if (saved != SoundSwitchSave::saved) {
            // The message keeps the original's words and names the file.
            std::error_code error;
            const std::string file = (std::filesystem::current_path(error) / settings_file_path).string();
            // write_failed means the file was opened; the other failure is one of opening. The
            // flag picks both the terminal's verb and the message.
            const bool opened = saved == SoundSwitchSave::write_failed;
            std::fprintf(stderr, "sonvale: cannot %s %s: %s\n", opened ? "write" : "open", file.c_str(), reason.c_str());
            show_message((std::string(opened ? save_failed_text : cannot_open_text) + "\n" + file).c_str());
        }
    }
    g_object_unref(css);
    return 0;
}
