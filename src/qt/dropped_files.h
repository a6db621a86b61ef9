// Files dropped on the main window, as the bytes of their names.
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace mirexa {

// The local files among the dropped URLs, in their order, as the bytes of
// their names: "file:///tmp/caf%E9.mrx" gives "/tmp/caf\xe9.mrx", whatever
// the bytes' encoding. Other URLs (another host, another scheme) are left out.
std::vector<std::string> DroppedFileNames(const QMimeData& data);

}  // namespace mirexa
