// The window object base: title, attributes, status and flags, and its own
// part of a window record in the settings file.
#include "framework/platform_window.h"

#include <algorithm>

namespace mirexa {

namespace {

std::int16_t ToI16(int value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

PlatformWindow::PlatformWindow(PlatformWindow* parent, std::string_view title)
    : parent_(parent), title_(title) {}

PlatformWindow::PlatformWindow(ObjectStream& stream) {
  Status = stream.ReadI16();
  Flags = stream.ReadU8();
  StackingNumber = stream.ReadU16();
  // This program never writes child objects; a record that has some is read
  // past them so that the fields after it line up.
  const std::uint16_t children = stream.ReadU16();
  for (std::uint16_t i = 0; i < children && stream.Status() == StreamOk; ++i) stream.ReadObject();
  if ((Flags & WfFromResource) == 0) {
    title_ = stream.ReadString();
    Attr.style = stream.ReadU32();
    Attr.exStyle = stream.ReadU32();
    Attr.x = stream.ReadI16();
    Attr.y = stream.ReadI16();
    Attr.w = stream.ReadI16();
    Attr.h = stream.ReadI16();
    Attr.param = stream.ReadU32();
  }
  Attr.id = stream.ReadU16();
  // The scroll helper: none is ever written; whatever is there is dropped.
  stream.ReadObject();
}

PlatformWindow::~PlatformWindow() = default;

void PlatformWindow::Persist(ObjectStream& stream) {
  std::uint8_t flags = Flags;
  std::uint32_t style = Attr.style;
  std::int16_t x = Attr.x;
  std::int16_t y = Attr.y;
  std::int16_t w = Attr.w;
  std::int16_t h = Attr.h;
  if (element_ != nullptr) {
    // The screen window's present state is what should come back.
    style &= ~(WsMinimize | WsMaximize);
    if (element_->IsMinimized()) {
      style |= WsMinimize;
    } else if (element_->IsMaximized()) {
      style |= WsMaximize;
    }
    const WindowRect placement = element_->NormalGeometry();
    // A window that cannot tell its place keeps the one it was given (read
    // from the settings file, or its default) rather than recording 0,0.
    if (element_->KnowsPosition()) {
      x = ToI16(placement.left);
      y = ToI16(placement.top);
    }
    w = ToI16(placement.width);
    h = ToI16(placement.height);
    flags |= WfAutoCreate;
  }
  stream.WriteI16(Status);
  stream.WriteU8(flags);
  stream.WriteU16(StackingNumber);
  stream.WriteU16(0);
  if ((flags & WfFromResource) == 0) {
    stream.WriteString(title_);
    stream.WriteU32(style);
    stream.WriteU32(Attr.exStyle);
    stream.WriteI16(x);
    stream.WriteI16(y);
    stream.WriteI16(w);
    stream.WriteI16(h);
    stream.WriteU32(Attr.param);
  }
  stream.WriteU16(Attr.id);
  stream.WriteObject(nullptr);
}

void PlatformWindow::SetWindowCaption(std::string_view caption) {
  title_ = std::string(caption);
  if (element_ != nullptr) element_->SetCaption(title_);
}

}  // namespace mirexa
