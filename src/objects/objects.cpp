// PLACEHOLDER: replaced by the Part that owns this file.
#include "objects/objects.h"
void update_objects(Game&) {}
