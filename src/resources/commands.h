// Command ids: every menu item and accelerator carries one, and commands are
// routed by id to the active document first, then to the frame.
#pragma once

namespace mirexa {

inline constexpr int CmdMerge = 102;
inline constexpr int CmdSaveAll = 105;
inline constexpr int CmdAdd = 110;
inline constexpr int CmdChange = 111;
inline constexpr int CmdDelete = 112;
inline constexpr int CmdFindKey = 120;
inline constexpr int CmdFindAgain = 121;
inline constexpr int CmdDuplicateKeys = 122;
inline constexpr int CmdFindDescription = 123;
inline constexpr int CmdTileHorizontal = 140;
inline constexpr int CmdTileVertical = 141;
inline constexpr int CmdZoom = 144;
inline constexpr int CmdNext = 145;
inline constexpr int CmdPrevious = 146;
inline constexpr int CmdAbout = 150;
inline constexpr int CmdMemoryUsage = 151;
inline constexpr int CmdEnd = 200;
inline constexpr int CmdHome = 201;

inline constexpr int CmdFileNew = 24329;
inline constexpr int CmdFileOpen = 24330;
inline constexpr int CmdFileSave = 24333;
inline constexpr int CmdFileSaveAs = 24334;
inline constexpr int CmdArrangeIcons = 24335;
inline constexpr int CmdCascadeChildren = 24337;
inline constexpr int CmdCloseChildren = 24338;
inline constexpr int CmdCloseChild = 24339;
inline constexpr int CmdExit = 24340;

// The Window menu lists the document windows with ids from this one up.
inline constexpr int CmdFirstWindowListItem = 3841;

// Dialog resources.
inline constexpr int DlgAdd = 110;
inline constexpr int DlgChange = 120;
inline constexpr int DlgDelete = 130;
inline constexpr int DlgFindKey = 140;
inline constexpr int DlgFindDescription = 150;

}  // namespace mirexa
