// Greying and enabling of menu commands: the two command sets that the
// frame and the active document switch on every idle pass.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "resources/commands.h"

namespace mirexa {

// The commands that need a document window, in the order they are set.
inline constexpr std::array<CommandId, 14> DocumentCommandIds = {
    CmdArrangeIcons,  CmdTileHorizontal,
    CmdTileVertical,  CmdCascadeChildren,
    CmdZoom,          CmdNext,
    CmdPrevious,      CmdCloseChild,
    CmdCloseChildren, CmdFileSave,
    CmdFileSaveAs,    CmdSaveAll,
    CmdMerge,         CmdAdd};

// The commands that need an entry in the active document, in the order they are set.
inline constexpr std::array<CommandId, 6> EntryCommandIds = {
    CmdChange, CmdDelete, CmdFindKey, CmdFindDescription, CmdFindAgain, CmdDuplicateKeys};

class EditHistory;

// The Undo and Redo items name the step they would apply: "&Undo Delete\tCtrl+Z",
// "&Redo Add\tCtrl+Y"; plain "&Undo" and "&Redo" when there is none.
std::string UndoItemText(std::string_view stepName);
std::string RedoItemText(std::string_view stepName);
// Sets the texts and states of Undo and Redo from the active document's
// history; with none (no document) both are plain and greyed.
void SetHistoryCommands(Platform& platform, const EditHistory* history);

// Enables or greys one menu command (and its accelerator) of the main window.
void SetCommandEnabled(Platform& platform, CommandId commandId, bool enabled);
// Sets every command of DocumentCommandIds, in that order.
void EnableDocumentCommands(Platform& platform, bool enabled);
// Sets every command of EntryCommandIds, in that order.
void EnableEntryCommands(Platform& platform, bool enabled);

}  // namespace mirexa
