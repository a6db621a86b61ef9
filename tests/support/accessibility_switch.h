// Switches Qt's accessibility on and off in a widget test, as the presence
// of a screen reader does on a desktop. Public Qt offers no such switch: the
// platform's accessibility object holds it, so this reaches it through
// Qt's platform headers (Debian's qt6-base-private-dev). Until it is on,
// QAccessible::updateAccessibility passes no event to an update handler.
#pragma once

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace mirexa::test {

// False when the platform has no accessibility at all.
inline bool SetAccessibilityActive(bool active) {
  QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  QPlatformAccessibility* accessibility =
      integration != nullptr ? integration->accessibility() : nullptr;
  if (accessibility == nullptr) return false;
  accessibility->setActive(active);
  return true;
}

}  // namespace mirexa::test
