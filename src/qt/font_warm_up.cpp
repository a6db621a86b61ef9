// Fontconfig's set-up (its configuration files and font caches), done ahead
// of Qt's first font look-up.
#include "qt/font_warm_up.h"

#ifdef MIREXA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <system_error>

namespace mirexa {

FontWarmUp::FontWarmUp() {
#ifdef MIREXA_HAVE_FONTCONFIG
  try {
    // FcInit loads the current configuration once per process; a later call
    // (Qt's) returns at once. It is safe to call from any thread.
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: Qt loads the configuration itself when it needs it.
  }
#endif
}

FontWarmUp::~FontWarmUp() { Finish(); }

void FontWarmUp::Finish() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace mirexa
