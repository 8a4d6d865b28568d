// PLACEHOLDER: replaced by the Part that owns this file.
#include "platform/platform.h"
std::unique_ptr<Platform> make_sdl_platform() { return nullptr; }
