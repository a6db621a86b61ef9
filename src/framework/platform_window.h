// The window object that every program window derives from: its title, its
// creation attributes, its status and flags, and the link to its screen
// window (a WindowElement, none until the platform creates one).
//
// It also reads and writes its own part of a window record in the settings
// file, before the descendants' parts:
//   i16 status, u8 flags, u16 stacking number, u16 child count (always 0
//   when written; children found on reading are read and dropped), then,
//   unless flag 0x02 is set: stream string caption, u32 style, u32 extended
//   style, i16 left, top, width, height, u32 creation parameter; then always
//   u16 window id and a stream object for the scroll helper (always none
//   when written; anything read there is dropped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/object_stream.h"
#include "platform/platform.h"

namespace mirexa {

// Flag bits of a window object.
inline constexpr std::uint8_t WfFromResource = 0x02;
inline constexpr std::uint8_t WfAutoCreate = 0x04;
inline constexpr std::uint8_t WfMdiChild = 0x08;

// The "let the system choose" placement value.
inline constexpr std::int16_t UseDefaultPlacement = -32768;

struct WindowAttributes {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = UseDefaultPlacement;
  std::int16_t y = UseDefaultPlacement;
  std::int16_t w = UseDefaultPlacement;
  std::int16_t h = UseDefaultPlacement;
  std::uint32_t param = 0;
  std::uint16_t id = 0;
};

class PlatformWindow : public Streamable {
 public:
  PlatformWindow(PlatformWindow* parent, std::string_view title);
  // Restore: reads this layer's fields from the stream.
  explicit PlatformWindow(ObjectStream& stream);
  ~PlatformWindow() override;

  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // Writes this layer's fields. When a screen window exists, the style's
  // minimize / maximize bits and the placement are taken from it first
  // (placement as last seen while neither), and flag 0x04 is added.
  void Persist(ObjectStream& stream) override;

  virtual const char* WindowClassName() const { return "MIRXWINDOW"; }

  // Asked by the platform when the user closes the screen window (close
  // box, Ctrl+F4). The base does nothing; a document asks its question and
  // has its frame destroy it.
  virtual void CloseWindow() {}

  // The screen window, or null while none exists.
  WindowElement* Element() const { return element_; }
  void AttachElement(WindowElement* element) { element_ = element; }
  void DetachElement() { element_ = nullptr; }

  PlatformWindow* Parent() const { return parent_; }
  void SetParent(PlatformWindow* parent) { parent_ = parent; }

  // The stored title: the last caption set.
  const std::string& Title() const { return title_; }
  // Stores the title and shows it on the screen window, if any.
  void SetWindowCaption(std::string_view caption);
  // Stores the title only (what the settings file records as the caption).
  void SetStoredTitle(std::string_view title) { title_ = std::string(title); }

  WindowAttributes Attr;
  std::int16_t Status = 0;
  std::uint8_t Flags = 0;
  // Position among the frame's documents in stacking order, 1 bottom-most;
  // set just before saving, read back on restore (0 when none was stored).
  std::uint16_t StackingNumber = 0;

 private:
  PlatformWindow* parent_ = nullptr;
  std::string title_;
  WindowElement* element_ = nullptr;
};

}  // namespace mirexa
