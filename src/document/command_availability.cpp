// Switching the document and entry command sets.
#include "document/command_availability.h"

#include "document/edit_history.h"

namespace mirexa {

void SetCommandEnabled(Platform& platform, CommandId commandId, bool enabled) {
  platform.SetCommandEnabled(commandId, enabled);
}

std::string UndoItemText(std::string_view stepName) {
  if (stepName.empty()) return "&Undo";
  return "&Undo " + std::string(stepName) + "\tCtrl+Z";
}

std::string RedoItemText(std::string_view stepName) {
  if (stepName.empty()) return "&Redo";
  return "&Redo " + std::string(stepName) + "\tCtrl+Y";
}

void SetHistoryCommands(Platform& platform, const EditHistory* history) {
  const bool canUndo = history != nullptr && history->CanUndo();
  const bool canRedo = history != nullptr && history->CanRedo();
  platform.SetCommandItem(CmdUndo, UndoItemText(canUndo ? history->UndoName() : ""), canUndo);
  platform.SetCommandItem(CmdRedo, RedoItemText(canRedo ? history->RedoName() : ""), canRedo);
}

void EnableDocumentCommands(Platform& platform, bool enabled) {
  for (CommandId id : DocumentCommandIds) SetCommandEnabled(platform, id, enabled);
}

void EnableEntryCommands(Platform& platform, bool enabled) {
  for (CommandId id : EntryCommandIds) SetCommandEnabled(platform, id, enabled);
}

}  // namespace mirexa
