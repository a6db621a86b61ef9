// Greying and enabling of menu commands: the two command sets that the
// frame and the active document switch on every idle pass.
#pragma once

#include <array>

#include "platform/platform.h"
#include "resources/commands.h"

namespace mirexa {

// The commands that need a document window, in the order they are set.
inline constexpr std::array<int, 14> DocumentCommandIds = {CmdArrangeIcons,  CmdTileHorizontal,
                                                           CmdTileVertical,  CmdCascadeChildren,
                                                           CmdZoom,          CmdNext,
                                                           CmdPrevious,      CmdCloseChild,
                                                           CmdCloseChildren, CmdFileSave,
                                                           CmdFileSaveAs,    CmdSaveAll,
                                                           CmdMerge,         CmdAdd};

// The commands that need an entry in the active document, in the order they are set.
inline constexpr std::array<int, 6> EntryCommandIds = {
    CmdChange, CmdDelete, CmdFindKey, CmdFindDescription, CmdFindAgain, CmdDuplicateKeys};

// Enables or greys one menu command (and its accelerator) of the main window.
void SetCommandEnabled(Platform& platform, int commandId, bool enabled);
// Sets every command of DocumentCommandIds, in that order.
void EnableDocumentCommands(Platform& platform, bool enabled);
// Sets every command of EntryCommandIds, in that order.
void EnableEntryCommands(Platform& platform, bool enabled);

}  // namespace mirexa
