// Switching the document and entry command sets.
#include "document/command_availability.h"

namespace mirexa {

void SetCommandEnabled(Platform& platform, int commandId, bool enabled) {
  platform.SetCommandEnabled(commandId, enabled);
}

void EnableDocumentCommands(Platform& platform, bool enabled) {
  for (int id : DocumentCommandIds) SetCommandEnabled(platform, id, enabled);
}

void EnableEntryCommands(Platform& platform, bool enabled) {
  for (int id : EntryCommandIds) SetCommandEnabled(platform, id, enabled);
}

}  // namespace mirexa
