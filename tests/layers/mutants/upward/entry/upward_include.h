// A header of src/entry that includes from a layer above it.
#pragma once

#include "app/window_layout.h"
