/*
 * Writes the keys first and the options second, and returns at the first save that fails, so the
 * two flags tell which files this call wrote and the problem text tells why it stopped.
 */
#include "setup/setup_save.h"

#include "files/files.h"
#include "formats/settings_layout.h"

SetupSave save_setup(const std::optional<Bindings>& keys, const std::optional<PortOptions>& options,
                     const SetupFiles& files) {
    SetupSave save;
    if (keys) {
        // Its message says the file was not changed, and the options are not tried.
        const FileResult saved = save_bindings(files.settings, *keys);
        if (!saved.ok()) {
            save.problem = file_message(files.settings, saved);
            return save;
        }
        save.keys_saved = true;
    }
    if (options) {
        const FileResult saved = save_options(files.options, *options);
        if (!saved.ok()) {
            const std::string problem = file_message(files.options, saved);
            // The keys are mentioned only when this call saved them; with options alone the file's
            // message goes out as it is.
            save.problem = save.keys_saved ? "the keys were saved in " + files.settings +
                                                 ", the display options were not: " + problem
                                           : problem;
            return save;
        }
        save.options_saved = true;
    }
    return save;
}
