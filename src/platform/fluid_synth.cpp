// PLACEHOLDER: replaced by the Part that owns this file.
#include "platform/audio_platform.h"
