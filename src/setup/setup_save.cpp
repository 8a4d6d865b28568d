#include "setup/setup_save.h"

#include "formats/settings_layout.h"

SetupSave save_setup(const std::optional<Bindings>& keys, const std::optional<PortOptions>& options) {
    SetupSave save;
    if (keys) {
        // Its message says the file was not changed, and the options are not tried.
        save.problem = save_bindings(settings_file_path, *keys);
        if (!save.problem.empty()) return save;
        save.keys_saved = true;
    }
    if (options) {
        const std::string problem = save_options(options_file_name, *options);
        if (!problem.empty()) {
            save.problem = save.keys_saved ? std::string("the keys were saved in ") + settings_file_path +
                                                 ", the display options were not: " + problem
                                           : problem;
            return save;
        }
        save.options_saved = true;
    }
    return save;
}
