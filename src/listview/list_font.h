// The font of a list window: its LOGFONT description, selected into the
// paint context for the length of one paint, the saved context colours for
// the highlight swap, and the measured character cell.
#pragma once

#include <cstdint>

#include "framework/object_stream.h"
#include "platform/paint_context.h"

namespace mirexa {

inline constexpr std::uint16_t ListFontType = 1050;

class ListFont : public Streamable {
 public:
  // Height 10, fixed pitch (1), face "Courier", everything else 0; cell 1 x 1.
  ListFont();
  // Restore: FontSpec (50 bytes), width, height, Selected.
  explicit ListFont(ObjectStream& stream);
  ~ListFont() override;  // ReleaseFont

  std::uint16_t StreamType() const override { return ListFontType; }
  void Persist(ObjectStream& stream) override;

  // Releases a font still selected, creates one from FontSpec and selects it,
  // saves the context's colours and measures "0".
  virtual void SelectFont(PaintContext& dc);
  // Puts the previous font back and deletes the created one; only while selected.
  virtual void ReleaseFont();
  // Text in the saved background colour on the saved text colour.
  virtual void HighlightColors();
  // The saved colours again.
  virtual void NormalColors();
  virtual std::int16_t CharWidth() const { return charWidth_; }
  virtual std::int16_t CharHeight() const { return charHeight_; }

  bool Selected() const { return selected_; }

  LogFont FontSpec;

 private:
  std::int16_t charWidth_ = 1;
  std::int16_t charHeight_ = 1;
  PaintContext* paintDC_ = nullptr;
  FontHandle previousFont_ = 0;
  ColourRef savedTextColor_ = 0;
  ColourRef savedBackColor_ = 0;
  bool selected_ = false;
};

}  // namespace mirexa
