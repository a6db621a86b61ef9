// A header of src/listview that includes Qt.
#pragma once

#include <QString>
