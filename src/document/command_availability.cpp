// Command availability from the command table.
#include "document/command_availability.h"

#include <algorithm>
#include <limits>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "document/edit_history.h"

namespace mirexa {

CommandState CommandStateOf(const DocumentWindow& document) {
  CommandState state;
  state.documents = document.Frame().DocumentCount;
  state.active = true;
  const EntryList* list = document.OwnedList();
  state.list = list != nullptr;
  state.lines = list != nullptr ? list->LineCount() : 0;
  state.rows = list != nullptr ? document.RowCount() : 0;
  state.searched = document.SearchKind() != SearchKindValue::None;
  // The state only borrows the history, so it must not be used after the document is gone.
  state.history = &document.History();
  // Without a list Paste cannot apply, so the platform is not asked about the clipboard.
  state.clipboard = state.list && document.Frame().GetPlatform().ClipboardReadable();
  return state;
}

CommandState CommandStateOf(const DocumentFrame& frame) {
  const DocumentWindow* active = frame.DocumentCount > 0 ? frame.ActiveDocument() : nullptr;
  CommandState state;
  if (active != nullptr) state = CommandStateOf(*active);
  // Set again for the case without an active document, where the state still holds its default of
  // 0.
  state.documents = frame.DocumentCount;
  return state;
}

bool Holds(Condition condition, const CommandState& state) {
  // Both are needed: a state with only a document count fails every condition but Always and
  // Document, which is how the frame's step greys the entry commands.
  const bool active = state.documents > 0 && state.active;
  switch (condition) {
    case Condition::Always:
      return true;
    case Condition::Never:
      return false;
    case Condition::Document:
      return state.documents > 0;
    case Condition::Entry:
      return active && state.rows > 0;
    case Condition::Searched:
      return active && state.rows > 0 && state.searched;
    case Condition::TwoRows:
      return active && state.rows > 1;
    case Condition::Undo:
      return active && state.history != nullptr && state.history->CanUndo();
    case Condition::Redo:
      return active && state.history != nullptr && state.history->CanRedo();
    case Condition::ActiveDocument:
      return active;
    case Condition::List:
      return active && state.list;
    case Condition::ListEntry:
      return active && state.list && state.lines > 0;
    // The same test as Entry, kept apart because GroupOf leaves these commands to the extension
    // step and not to the frame's and document's steps.
    case Condition::Shown:
      return active && state.rows > 0;
    case Condition::Pasteable:
      return active && state.list && state.clipboard;
  }
  return false;
}

std::string ItemText(const CommandEntry& entry, const CommandState& state) {
  const std::string text = entry.text != nullptr ? entry.text : "";
  if (entry.enabled != Condition::Undo && entry.enabled != Condition::Redo) return text;
  // Past this check the history is known to be non-null, which the calls below rely on.
  if (!Holds(entry.enabled, state)) return text;
  const std::string step =
      entry.enabled == Condition::Undo ? state.history->UndoName() : state.history->RedoName();
  if (step.empty()) return text;
  // The key label goes last, after the step's name, so the table's text should hold none itself.
  return text + " " + step + "\t" + KeyLabel(entry.keys[0]);
}

CommandGroup GroupOf(Condition enabled) {
  switch (enabled) {
    case Condition::Document:
      return CommandGroup::Document;
    case Condition::Entry:
    case Condition::Searched:
    case Condition::TwoRows:
      return CommandGroup::Entry;
    case Condition::Undo:
    case Condition::Redo:
      return CommandGroup::History;
    case Condition::ActiveDocument:
    case Condition::List:
    case Condition::ListEntry:
    case Condition::Shown:
    case Condition::Pasteable:
      return CommandGroup::Extension;
    // None of the three steps sets this group; a check mark on such a command is still set, since
    // SetCommandChecks goes through the whole table.
    case Condition::Always:
    case Condition::Never:
      break;
  }
  return CommandGroup::Unswitched;
}

// The pointers lead into `table`, which must outlive the result.
std::vector<const CommandEntry*> CommandsOf(CommandGroup group,
                                            std::span<const CommandEntry> table) {
  std::vector<const CommandEntry*> commands;
  for (const CommandEntry& entry : table)
    if (GroupOf(entry.enabled) == group) commands.push_back(&entry);
  // Numbered ones first, by their numbers; the rest keep table order.
  std::stable_sort(commands.begin(), commands.end(),
                   [](const CommandEntry* a, const CommandEntry* b) {
                     // An order of 0 or less counts as the largest int: orders 0, 2, 1, 0 come out
                     // as 1, 2, 0, 0, the zeros in table order.
                     const auto key = [](const CommandEntry* e) {
                       return e->order > 0 ? e->order : std::numeric_limits<int>::max();
                     };
                     return key(a) < key(b);
                   });
  return commands;
}

void SetCommandGroup(Platform& platform, CommandGroup group, const CommandState& state,
                     std::span<const CommandEntry> table) {
  for (const CommandEntry* entry : CommandsOf(group, table)) {
    const bool enabled = Holds(entry->enabled, state);
    // Undo and Redo change their text with the step they name, so text and state are set together.
    if (group == CommandGroup::History)
      platform.SetCommandItem(entry->id, ItemText(*entry, state), enabled);
    else
      platform.SetCommandEnabled(entry->id, enabled);
  }
}

void SetCommandChecks(Platform& platform, const CommandState& state,
                      std::span<const CommandEntry> table) {
  for (const CommandEntry& entry : table)
    if (entry.Checkable()) platform.SetCommandChecked(entry.id, Holds(entry.checked, state));
}

void SetFrameStepCommands(Platform& platform, int documents) {
  CommandState state;
  state.documents = documents;
  SetCommandGroup(platform, CommandGroup::Document, state);
  // The active document sets its own entry commands right after this step.
  SetCommandGroup(platform, CommandGroup::Entry, state);
  // While documents exist the history items are left to the document's step; with this state's
  // null history they would lose their step names and turn grey.
  if (documents == 0) SetCommandGroup(platform, CommandGroup::History, state);
}

// Needs the state of the active document. It overwrites the grey that the frame's step gave the
// entry commands, so it must come after that step.
void SetDocumentStepCommands(Platform& platform, const CommandState& state) {
  SetCommandGroup(platform, CommandGroup::History, state);
  SetCommandGroup(platform, CommandGroup::Entry, state);
}

void SetExtensionStepCommands(Platform& platform, const CommandState& state) {
  SetCommandGroup(platform, CommandGroup::Extension, state);
  SetCommandChecks(platform, state);
}

}  // namespace mirexa
