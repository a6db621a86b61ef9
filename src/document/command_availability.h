// Greying, enabling and checking of the menu commands, read from the
// command table: one state record of the frame and its active document,
// one rule per command, and the steps of the idle pass that set them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "resources/command_table.h"

namespace mirexa {

class DocumentFrame;
class DocumentWindow;
class EditHistory;

// What the commands' states depend on.
struct CommandState {
  int documents = 0;       // the frame's document windows
  bool active = false;     // one of them is active; the fields below are its own
  bool list = false;       // it has an entry list
  int lines = 0;           // the entries of that list
  int rows = 0;            // the entries it shows (a filter may show fewer)
  bool searched = false;   // it has a search to repeat
  bool clipboard = false;  // the clipboard holds something that Paste could read
  const EditHistory* history = nullptr;
};

// The state of the frame and its active document, if any.
CommandState CommandStateOf(const DocumentFrame& frame);
// The state with `document` as the active one.
CommandState CommandStateOf(const DocumentWindow& document);

// Whether `condition` holds in `state`.
bool Holds(Condition condition, const CommandState& state);

// The text of a command's menu item in `state`: Undo and Redo name the step
// they would apply, "&Undo Delete\tCtrl+Z", with their first key; plain
// "&Undo" and "&Redo" when there is none. Every other item keeps its text.
std::string ItemText(const CommandEntry& entry, const CommandState& state);

// The commands that each step of the idle pass sets, by their conditions.
enum class CommandGroup {
  Document,    // Condition::Document: the frame's step
  Entry,       // Entry, Searched, TwoRows: greyed by the frame's step, set by the document's
  History,     // Undo, Redo: texts and states
  Extension,   // ActiveDocument, List, ListEntry, Shown, Pasteable: after the idle pass
  Unswitched,  // Always
};
CommandGroup GroupOf(Condition enabled);
// The commands of a group in the order in which they are set: the document
// set by its entries' `order`, the others in table order.
std::vector<const CommandEntry*> CommandsOf(CommandGroup group,
                                            std::span<const CommandEntry> table = CommandTable());
// Sets every command of the group, in that order, from `state` (a history
// item with its text).
void SetCommandGroup(Platform& platform, CommandGroup group, const CommandState& state,
                     std::span<const CommandEntry> table = CommandTable());
// Sets the check mark of every checkable command from `state`, in table order.
void SetCommandChecks(Platform& platform, const CommandState& state,
                      std::span<const CommandEntry> table = CommandTable());

// The steps of the idle pass. The frame's step knows only whether documents
// exist: it sets the document set, greys the entry set and, without
// documents, the history items. The document's step sets the history items
// and the entry set of the active document. The extension step follows
// the pass: the extension commands, then the check marks.
void SetFrameStepCommands(Platform& platform, int documents);
void SetDocumentStepCommands(Platform& platform, const CommandState& state);
void SetExtensionStepCommands(Platform& platform, const CommandState& state);

}  // namespace mirexa
