// A header of src/entry that reaches src/app past the include directories.
#pragma once

#include "../app/window_layout.h"
