// Command ids: every menu item and accelerator carries one, and commands are
// routed by id to the active document first, then to the frame.
#pragma once

#include "platform/platform.h"

namespace mirexa {

inline constexpr CommandId CmdMerge{102};
inline constexpr CommandId CmdSaveAll{105};
inline constexpr CommandId CmdAdd{110};
inline constexpr CommandId CmdChange{111};
inline constexpr CommandId CmdDelete{112};
inline constexpr CommandId CmdFindKey{120};
inline constexpr CommandId CmdFindAgain{121};
inline constexpr CommandId CmdDuplicateKeys{122};
inline constexpr CommandId CmdFindDescription{123};
inline constexpr CommandId CmdTileHorizontal{140};
inline constexpr CommandId CmdTileVertical{141};
inline constexpr CommandId CmdZoom{144};
inline constexpr CommandId CmdNext{145};
inline constexpr CommandId CmdPrevious{146};
inline constexpr CommandId CmdAbout{150};
inline constexpr CommandId CmdMemoryUsage{151};
inline constexpr CommandId CmdEnd{200};
inline constexpr CommandId CmdHome{201};

// Undo and redo of the edits, beyond the classic command ranges.
inline constexpr CommandId CmdUndo{300};
inline constexpr CommandId CmdRedo{301};

inline constexpr CommandId CmdFileNew{24329};
inline constexpr CommandId CmdFileOpen{24330};
inline constexpr CommandId CmdFileSave{24333};
inline constexpr CommandId CmdFileSaveAs{24334};
inline constexpr CommandId CmdArrangeIcons{24335};
inline constexpr CommandId CmdCascadeChildren{24337};
inline constexpr CommandId CmdCloseChildren{24338};
inline constexpr CommandId CmdCloseChild{24339};
inline constexpr CommandId CmdExit{24340};

// Commands beyond the classic set.
inline constexpr CommandId CmdFilter{310};
inline constexpr CommandId CmdImport{320};
inline constexpr CommandId CmdExport{321};
inline constexpr CommandId CmdVersions{340};
// The clipboard and the selection.
inline constexpr CommandId CmdCut{350};
inline constexpr CommandId CmdCopy{351};
inline constexpr CommandId CmdPaste{352};
inline constexpr CommandId CmdSelectAllShown{353};

// The Window menu lists the document windows with ids from this one up.
inline constexpr CommandId CmdFirstWindowListItem{3841};
// The command of the Window menu's entry for window `index` (0 first).
constexpr CommandId WindowListCommand(int index) {
  return CommandId{static_cast<int>(CmdFirstWindowListItem) + index};
}
// After nine of them, "&More windows..." opens a list of all of them.
inline constexpr CommandId CmdMoreWindows{3850};

// Dialog resources.
inline constexpr DialogId DlgAdd{110};
inline constexpr DialogId DlgChange{120};
inline constexpr DialogId DlgDelete{130};
inline constexpr DialogId DlgFindKey{140};
inline constexpr DialogId DlgFindDescription{150};

}  // namespace mirexa
