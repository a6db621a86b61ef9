/*
 * Each dialog call follows one path: it records its arguments, takes the front of the matching
 * answer queue and writes the answer into the caller's variables. Child windows live in elements_,
 * bottom first, and active_ is kept equal to the last of them by every method that changes the
 * list. CreateMdiChild links an element to its ScrollListWindow, and DestroyElement parts the two
 * before it frees the element. The paint context hands out numbered fonts and remembers which are
 * live, so that selecting a deleted one fails.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <cstring>

#include "listview/scroll_list_window.h"

namespace mirexa::test {

void FakeWindowElement::Invalidate(bool erase) {
  ++invalidations;
  if (erase) ++erasingInvalidations;
}

// The position is stored as given, without a clamp to the range. The call counts even when the
// position does not change, so a test can see needless updates.
void FakeWindowElement::SetScrollPos(ScrollBar bar, int pos) {
  Bar(bar).pos = pos;
  ++Bar(bar).posSets;
}

void FakeWindowElement::SetScrollRange(ScrollBar bar, int min, int max) {
  Bar(bar).range = {min, max};
  ++Bar(bar).rangeSets;
}

// The call is recorded before the queue is looked at, so an unscripted box can still be checked.
// The texts are copied because the views may not outlive the call.
DialogResult FakePlatform::AppMessageBox(WindowElement* owner, std::string_view text,
                                         std::string_view caption, BoxStyle style) {
  messageBoxes.push_back({owner, std::string(text), std::string(caption), style});
  if (messageBoxAnswers.empty()) {
    ++unexpectedCalls;
    return IdOk;
  }
  const DialogResult answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}

DialogResult FakePlatform::RunModal(WindowElement* parent, DialogId dialogId,
                                    std::span<TransferField> fields) {
  DialogCall call{parent, dialogId, {}, {}};
  for (const TransferField& field : fields) {
    // strnlen stops at the field's size, so a buffer filled to the end without a terminator is not
    // read past.
    call.fieldsIn.emplace_back(field.buffer,
                               strnlen(field.buffer, static_cast<size_t>(field.size)));
    call.sizes.push_back(field.size);
  }
  dialogs.push_back(call);
  if (dialogAnswers.empty()) {
    ++unexpectedCalls;
    return IdCancel;
  }
  DialogAnswer answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  // Any other result leaves the caller's buffers untouched.
  if (answer.result != IdOk) return answer.result;
  // Fields beyond the scripted texts keep what they held, and surplus texts are ignored.
  for (size_t i = 0; i < fields.size() && i < answer.texts.size(); ++i) {
    // One byte is kept for the terminator, so the size must be at least 1. With size 5 and the
    // text "abcdefg", room is 4, "abcd" is copied and the terminator goes to index 4.
    const size_t room = static_cast<size_t>(fields[i].size - 1);
    const size_t n = std::min(room, answer.texts[i].size());
    std::memcpy(fields[i].buffer, answer.texts[i].data(), n);
    fields[i].buffer[n] = '\0';
  }
  return IdOk;
}

DialogResult FakePlatform::FileNameDialog(WindowElement* owner, FileDialogKind kind,
                                          std::string_view caption, std::string& path,
                                          std::string_view patterns) {
  // The path goes into the record before an answer can replace it, so pathIn is what the caller
  // proposed.
  fileDialogs.push_back({owner, kind, std::string(caption), path, std::string(patterns)});
  if (fileDialogAnswers.empty()) {
    ++unexpectedCalls;
    return IdCancel;
  }
  FileDialogAnswer answer = fileDialogAnswers.front();
  fileDialogAnswers.pop_front();
  if (answer.result == IdOk) path = answer.path;
  return answer.result;
}

DialogResult FakePlatform::ImportPreviewDialog(WindowElement* owner, std::string_view fileName,
                                               TableImport& import, RepeatedKeyChoice& choice) {
  importPreviews.push_back({owner, std::string(fileName), import.Preview(), choice});
  if (importPreviewAnswers.empty()) {
    ++unexpectedCalls;
    return IdCancel;
  }
  const ImportPreviewAnswer answer = importPreviewAnswers.front();
  importPreviewAnswers.pop_front();
  // The header is applied whatever the result, so a cancelled preview can still change the import,
  // while the choice is written only on IdOk. The preview recorded above is from before this
  // change.
  if (answer.header.has_value()) import.SetHeader(*answer.header);
  if (answer.result == IdOk) choice = answer.choice;
  return answer.result;
}

bool FakePlatform::SetClipboard(std::string_view lines, std::function<std::string()> text) {
  // Refused writes count too. They leave the old content in place and do not call the text
  // function.
  ++clipboardWrites;
  if (failClipboard) return false;
  // An empty function gives an empty text with hasText still set; ClipboardReadable therefore
  // checks the text as well as the flag.
  clipboard = ClipboardContent{true, std::string(lines), true, text ? text() : std::string()};
  return true;
}

DialogResult FakePlatform::ChangesPreviewDialog(WindowElement* owner, std::string_view source,
                                                GlossaryDiff& diff) {
  changesPreviews.push_back({owner, std::string(source), diff});
  if (changesPreviewAnswers.empty()) {
    ++unexpectedCalls;
    return IdCancel;
  }
  const ChangesPreviewAnswer answer = changesPreviewAnswers.front();
  changesPreviewAnswers.pop_front();
  // The boxes are replaced as a whole, and only on IdOk; the recorded diff keeps them as they were
  // shown.
  if (answer.result == IdOk && answer.take.has_value()) diff.take = *answer.take;
  return answer.result;
}

DialogResult FakePlatform::VersionsDialog(WindowElement* owner, std::string_view fileName,
                                          std::span<const VersionRow> rows, int& chosen) {
  versionLists.push_back({owner, std::string(fileName), {rows.begin(), rows.end()}});
  if (versionsAnswers.empty()) {
    ++unexpectedCalls;
    return IdCancel;
  }
  const VersionsAnswer answer = versionsAnswers.front();
  versionsAnswers.pop_front();
  if (answer.result == IdOk) chosen = answer.chosen;
  return answer.result;
}

// This updates commandEnabled but adds nothing to commandStateCalls, which lists SetCommandEnabled
// calls alone.
void FakePlatform::SetCommandItem(CommandId commandId, std::string_view text, bool enabled) {
  commandTexts[commandId] = std::string(text);
  commandEnabled[commandId] = enabled;
}

// An id that is not in the table or is not checkable leaves no entry in commandChecked.
void FakePlatform::SetCommandChecked(CommandId commandId, bool checked) {
  const CommandEntry* entry = FindCommand(commandId, commands);
  if (entry != nullptr && entry->Checkable()) commandChecked[commandId] = checked;
}

void FakePlatform::SetCommandEnabled(CommandId commandId, bool enabled) {
  commandStateCalls.emplace_back(commandId, enabled);
  commandEnabled[commandId] = enabled;
}

WindowElement* FakePlatform::CreateMdiChild(ScrollListWindow& window) {
  // The failure works once: the flag is cleared, and the window gets no element.
  if (failNextCreate) {
    failNextCreate = false;
    return nullptr;
  }
  auto element = std::make_unique<FakeWindowElement>();
  element->window = &window;
  element->maximized = (window.Attr.style & WsMaximize) != 0;
  element->minimized = (window.Attr.style & WsMinimize) != 0;
  // With default placement the element keeps its own initial rectangle.
  if (window.Attr.x != UseDefaultPlacement) {
    element->normalGeometry = {window.Attr.x, window.Attr.y, window.Attr.w, window.Attr.h};
  }
  element->SetCaption(window.Title());
  // The plain pointer is taken before the move, which empties element.
  FakeWindowElement* raw = element.get();
  elements_.push_back(std::move(element));
  active_ = raw;
  // The window is attached last, so anything it asks the platform from here already finds the new
  // child on top and active.
  window.AttachElement(raw);
  mdiCalls.push_back("create");
  return raw;
}

void FakePlatform::DestroyElement(WindowElement* element) {
  auto it = std::find_if(elements_.begin(), elements_.end(),
                         [element](const auto& e) { return e.get() == element; });
  // Null, foreign and already destroyed elements all end here; the pointer is only compared, not
  // followed.
  if (it == elements_.end()) {
    ++unexpectedCalls;
    return;
  }
  // The window was given a plain pointer to the element, so it must let go before the erase frees
  // it.
  if ((*it)->window != nullptr) (*it)->window->DetachElement();
  elements_.erase(it);
  ++destroyedElements;
  if (active_ == element) active_ = elements_.empty() ? nullptr : elements_.back().get();
}

void FakePlatform::ArrangeMdi(MdiArrangement arrangement) {
  static const char* const names[] = {"tile-horizontal", "tile-vertical", "cascade",
                                      "arrange-icons"};
  // The arrangement's number is the index, so the names must stay in the order of MdiArrangement,
  // with one for each value.
  mdiCalls.push_back(names[static_cast<int>(arrangement)]);
}

// With A, B, C from bottom to top and C active, next gives C, A, B with B active, while previous
// gives B, C, A with A active. With fewer than two children the call is only recorded.
void FakePlatform::MdiNext(bool previous) {
  mdiCalls.push_back(previous ? "previous" : "next");
  if (elements_.size() < 2 || active_ == nullptr) return;
  auto it = std::find_if(elements_.begin(), elements_.end(),
                         [this](const auto& e) { return e.get() == active_; });
  if (!previous) {
    // The active one goes to the bottom; the one below it becomes active.
    auto moved = std::move(*it);
    // The element was moved out first, so the erase destroys an empty pointer and addresses held
    // elsewhere stay valid.
    elements_.erase(it);
    elements_.insert(elements_.begin(), std::move(moved));
    active_ = elements_.back().get();
  } else {
    auto moved = std::move(elements_.front());
    elements_.erase(elements_.begin());
    elements_.push_back(std::move(moved));
    active_ = elements_.back().get();
  }
}

void FakePlatform::MdiMaximize(WindowElement* child) {
  mdiCalls.push_back("maximize");
  // For null or another kind of element the cast gives null, and the call is recorded without
  // effect.
  if (auto* e = dynamic_cast<FakeWindowElement*>(child)) {
    e->maximized = true;
    e->minimized = false;
  }
}

void FakePlatform::MdiRestore(WindowElement* child) {
  mdiCalls.push_back("restore");
  if (auto* e = dynamic_cast<FakeWindowElement*>(child)) {
    e->maximized = false;
    e->minimized = false;
  }
}

// A child that is not in the list is recorded but changes neither the order nor the active child.
void FakePlatform::MdiActivate(WindowElement* child) {
  mdiCalls.push_back("activate");
  auto it = std::find_if(elements_.begin(), elements_.end(),
                         [child](const auto& e) { return e.get() == child; });
  if (it == elements_.end()) return;
  auto moved = std::move(*it);
  elements_.erase(it);
  elements_.push_back(std::move(moved));
  active_ = child;
}

// The last pointer is the active child. The pointers are good until DestroyElement is called on
// them.
std::vector<WindowElement*> FakePlatform::MdiStackingOrder() const {
  std::vector<WindowElement*> order;
  for (const auto& e : elements_) order.push_back(e.get());
  return order;
}

FakeWindowElement* FakePlatform::ElementOf(const ScrollListWindow& window) const {
  for (const auto& e : elements_)
    if (e->window == &window) return e.get();
  return nullptr;
}

// Handles count up from 2, since 0 means failure and 1 is the context's own font. They are not
// reused, so a deleted handle cannot come to mean a newer font.
FontHandle RecordingPaintContext::CreateFontIndirect(const LogFont& record) {
  if (failFontCreation) return 0;
  createdFonts.push_back(record);
  liveFonts_.insert(nextFont_);
  return nextFont_++;
}

// The previous font is returned so that the caller can put it back; a refused font returns 0 and
// leaves the selection alone.
FontHandle RecordingPaintContext::SelectObject(FontHandle font) {
  // As a device context: only the own font and fonts made and not deleted.
  if (font != kOwnFont && liveFonts_.count(font) == 0) return 0;
  const FontHandle previous = selectedFont;
  selectedFont = font;
  return previous;
}

void RecordingPaintContext::DeleteObject(FontHandle font) {
  // Requests without effect are recorded too. A font deleted while selected stays live until it is
  // deleted again after another is selected.
  deletedFonts.push_back(font);
  // The selected font and the context's own stay.
  if (font != selectedFont) liveFonts_.erase(font);
}

// The width counts bytes: five bytes in an 8 by 16 cell give 40 by 16. Empty text has width 0 but
// still the full height.
TextExtent RecordingPaintContext::GetTextExtent(std::string_view text) const {
  return {cellWidth_ * static_cast<int>(text.size()), cellHeight_};
}

void RecordingPaintContext::TextOut(int x, int y, std::string_view text) {
  // The colours are copied now, so later colour changes do not alter this record.
  drawn.push_back({x, y, std::string(text), textColour_, backColour_});
}

}  // namespace mirexa::test
