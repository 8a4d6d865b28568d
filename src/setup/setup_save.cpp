#include "setup/setup_save.h"

#include "files/files.h"
#include "formats/settings_layout.h"

SetupSave save_setup(const std::optional<Bindings>& keys, const std::optional<PortOptions>& options) {
    SetupSave save;
    if (keys) {
        // Its message says the file was not changed, and the options are not tried.
        const FileResult saved = save_bindings(settings_file_path, *keys);
        if (!saved.ok()) {
            save.problem = file_message(settings_file_path, saved);
            return save;
        }
        save.keys_saved = true;
    }
    if (options) {
        const FileResult saved = save_options(options_file_name, *options);
        if (!saved.ok()) {
            const std::string problem = file_message(options_file_name, saved);
            save.problem = save.keys_saved ? std::string("the keys were saved in ") + settings_file_path +
                                                 ", the display options were not: " + problem
                                           : problem;
            return save;
        }
        save.options_saved = true;
    }
    return save;
}
