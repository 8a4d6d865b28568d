// Feeds arbitrary bytes as the port's options file: the read must keep going,
// and the text saved over it must read back as exactly the options saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/port/port_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PortOptions options;
    parse_options(text, "wendrix2.cfg", options);
    options.window_width = size % 2 == 0 ? 0 : 1280;
    options.vsync = !options.vsync;
    const std::string saved = options_text(text, options);
    PortOptions again;
    parse_options(saved, "wendrix2.cfg", again);
    if (!(again == options)) std::abort();
    return 0;
}
