// The window object's own part of a window record: its fields, the state of
// its screen window at save time, the caption, and child objects read past.
#include "framework/platform_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/fake_platform.h"
#include "support/stream_bytes.h"

namespace mirexa::test {
namespace {

// The window object layer on its own.
class PlainWindow : public PlatformWindow {
 public:
  using PlatformWindow::PlatformWindow;
  // These tests call Persist and the reading constructor directly, not WriteObject and ReadObject,
  // so this number never appears in the records and needs no registration.
  std::uint16_t StreamType() const override { return 1; }
};

// An object of type 77 whose record is a stream string, as a child that a
// window record may hold.
class Child : public Streamable {
 public:
  std::uint16_t StreamType() const override { return 77; }
  void Persist(ObjectStream& stream) override { stream.WriteString("child"); }
};

TypeRegistry ChildRegistry() {
  TypeRegistry registry;
  // The text is thrown away, but it has to be read: the window's next field starts right after it.
  registry.Register(77, [](ObjectStream& stream) -> std::unique_ptr<Streamable> {
    stream.ReadString();
    return std::make_unique<Child>();
  });
  return registry;
}

// The minimize and maximize bits of the written style come from the screen window alone; those
// already in Attr.style are dropped first, and Attr itself is left as it was.
TEST(PlatformWindowRecord, ScreenWindowStateIsTakenAtSaveTime) {
  struct Case {
    const char* label;
    bool minimized;
    bool maximized;
    std::uint32_t storedStyle;
    std::uint32_t written;
  } cases[] = {
      {"maximized", false, true, DocumentWindowStyle, DocumentWindowStyle | WsMaximize},
      {"minimized wins over maximized", true, true, DocumentWindowStyle | WsMaximize,
       DocumentWindowStyle | WsMinimize},
      {"neither clears stale bits", false, false, DocumentWindowStyle | WsMaximize | WsMinimize,
       DocumentWindowStyle},
  };
  const TypeRegistry registry = ChildRegistry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeWindowElement element;
    element.minimized = c.minimized;
    element.maximized = c.maximized;
    // Written as x, y, width and height in every case, even for a maximized or minimized window.
    element.normalGeometry = {11, 22, 333, 244};
    PlainWindow window(nullptr, "Doc");
    window.Flags = WfMdiChild;
    window.StackingNumber = 3;
    window.Attr.style = c.storedStyle;
    window.AttachElement(&element);
    ObjectStream out(registry);
    window.Persist(out);
    // In order: a zero, the flags, the stacking number, the count of children, the caption, style
    // and extended style, the four geometry numbers, the parameter, the id and the scroll helper.
    // WfAutoCreate appears in the flags although the window was given only WfMdiChild.
    const std::string expected = Bytes()
                                     .I16(0)
                                     .U8(WfMdiChild | WfAutoCreate)
                                     .U16(3)
                                     .U16(0)
                                     .Str("Doc")
                                     .U32(c.written)
                                     .U32(0)
                                     .I16(11)
                                     .I16(22)
                                     .I16(333)
                                     .I16(244)
                                     .U32(0)
                                     .U16(0)
                                     .U16(0)
                                     .s;
    EXPECT_EQ(out.Bytes(), expected);
    EXPECT_EQ(window.Attr.style, c.storedStyle) << "saving does not change the window";
  }
}

TEST(PlatformWindowRecord, APositionTheWindowSystemCannotTellIsKeptAsRead) {
  const TypeRegistry registry = ChildRegistry();
  FakeWindowElement element;
  // The 0, 0 in the geometry must then be ignored: the record takes 40, 50 from Attr, but the size
  // 333 by 244 from the screen window instead of 100 by 90.
  element.knowsPosition = false;
  element.normalGeometry = {0, 0, 333, 244};
  PlainWindow window(nullptr, "Doc");
  window.Attr.x = 40;
  window.Attr.y = 50;
  window.Attr.w = 100;
  window.Attr.h = 90;
  window.AttachElement(&element);
  ObjectStream out(registry);
  window.Persist(out);
  ObjectStream in(out.Bytes(), registry);
  PlainWindow back(in);
  EXPECT_EQ(back.Attr.x, 40);
  EXPECT_EQ(back.Attr.y, 50);
  EXPECT_EQ(back.Attr.w, 333) << "the size is still the window's";
  EXPECT_EQ(back.Attr.h, 244);
}

TEST(PlatformWindowRecord, PlatformFieldsRoundTripAndCaption) {
  const TypeRegistry registry = ChildRegistry();
  PlainWindow window(nullptr, "first");
  window.SetWindowCaption("Caption");
  window.Flags = WfMdiChild | WfAutoCreate;
  window.StackingNumber = 2;
  // No screen window is attached, so the style is written as stored, with its minimize bit. The
  // negative x checks the sign, and 0xDEADBEEF would be cut short by a 16-bit field.
  window.Attr = {DocumentWindowStyle | WsMinimize, 7, -5, 6, 700, 500, 0xDEADBEEF, 42};
  ObjectStream out(registry);
  window.Persist(out);

  ObjectStream in(out.Bytes(), registry);
  PlainWindow back(in);
  EXPECT_EQ(in.Status(), StreamOk);
  // Nothing left over: the reading constructor takes exactly what Persist wrote.
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(back.Title(), "Caption");
  EXPECT_EQ(back.Flags, WfMdiChild | WfAutoCreate);
  EXPECT_EQ(back.StackingNumber, 2);
  EXPECT_EQ(back.Attr.style, DocumentWindowStyle | WsMinimize);
  EXPECT_EQ(back.Attr.exStyle, 7u);
  EXPECT_EQ(back.Attr.x, -5);
  EXPECT_EQ(back.Attr.y, 6);
  EXPECT_EQ(back.Attr.w, 700);
  EXPECT_EQ(back.Attr.h, 500);
  EXPECT_EQ(back.Attr.param, 0xDEADBEEFu);
  EXPECT_EQ(back.Attr.id, 42);

  FakeWindowElement element;
  back.AttachElement(&element);
  // With a screen window attached, a new caption has to reach both it and the stored title.
  back.SetWindowCaption("Shown");
  EXPECT_EQ(element.Caption(), "Shown");
  EXPECT_EQ(back.Title(), "Shown");
  // The element is declared after the window and so is destroyed before it; detaching keeps the
  // window from holding a pointer to an element that is gone.
  back.DetachElement();
}

TEST(PlatformWindowRecord, ResourceFlagLeavesOutTheAttributes) {
  const TypeRegistry registry = ChildRegistry();
  // flag 0x02: no caption and no attributes, but the id and the scroll helper.
  const std::string bytes = Bytes().I16(0).U8(WfFromResource).U16(0).U16(0).U16(9).U16(0).s;
  ObjectStream in(bytes, registry);
  PlainWindow window(in);
  EXPECT_EQ(in.Status(), StreamOk);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(window.Attr.id, 9);
  EXPECT_EQ(window.Title(), "");

  ObjectStream out(registry);
  // Writing the window again must give the same bytes, so the flag leaves out the same fields on
  // both sides.
  window.Persist(out);
  EXPECT_EQ(out.Bytes(), bytes);
}

TEST(PlatformWindowRecord, ChildObjectsAreReadPast) {
  const TypeRegistry registry = ChildRegistry();
  // After the two children come the id, 5, and an empty scroll helper. The second child is the
  // type number 0 alone, yet it counts as one of the two.
  const std::string bytes = Bytes()
                                .I16(0)
                                .U8(WfFromResource)
                                .U16(0)
                                .U16(2)  // two children: one of type 77 and none
                                .U16(77)
                                .Str("child")
                                .U16(0)
                                .U16(5)
                                .U16(0)
                                .s;
  ObjectStream in(bytes, registry);
  PlainWindow window(in);
  EXPECT_EQ(in.Status(), StreamOk);
  EXPECT_EQ(in.Remaining(), 0u);
  // The id follows the children directly, so it comes out as 5 only if each of them was read to
  // its exact end.
  EXPECT_EQ(window.Attr.id, 5);
}

}  // namespace
}  // namespace mirexa::test
