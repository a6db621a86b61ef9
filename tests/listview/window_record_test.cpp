// The list view's records in the settings file: the font, the list window
// and the string-list view (the window object's own fields are in
// tests/framework).
#include <gtest/gtest.h>

#include <cstring>

#include "list_fixture.h"
#include "listview/string_list_view.h"

namespace mirexa::test {
namespace {

// The registry holds just what RegisterListViewTypes puts in, and each test builds its own.
// ViewHoldingAListCannotBeWritten relies on this, because the type of an entry list has to stay
// unknown here.
TypeRegistry ListViewRegistry() {
  TypeRegistry registry;
  RegisterListViewTypes(registry);
  return registry;
}

// The window object's fields of a window that has no screen window and
// the attributes a list window is constructed with.
Bytes PlatformFields(std::string_view caption, std::uint32_t style = WsVScroll | WsHScroll) {
  Bytes b;
  // These four fields take 2 + 1 + 2 + 2 = 7 bytes and the caption follows directly. The order is
  // that of the record, so a field moved or resized here shifts the rest and the byte comparisons
  // fail.
  b.I16(0).U8(0).U16(0).U16(0);  // status, flags, stacking number, children
  b.Str(caption).U32(style).U32(0);
  b.I16(-32768).I16(-32768).I16(-32768).I16(-32768);  // placement left to the system
  b.U32(0).U16(0);                                    // creation parameter, id
  b.U16(0);                                           // scroll helper: none
  return b;
}

// WriteObject puts the type number in front of the object's own fields, so callers compare with a
// U16 of the type first. The status is checked with EXPECT because a gtest ASSERT needs a function
// that returns void.
std::string Written(Streamable& object, const TypeRegistry& registry) {
  ObjectStream out(registry);
  out.WriteObject(&object);
  EXPECT_EQ(out.Status(), StreamOk);
  return out.Bytes();
}

TEST(WindowRecords, RegistersTheThreeListViewTypes) {
  const TypeRegistry registry = ListViewRegistry();
  for (std::uint16_t type : {ListFontType, ScrollListWindowType, StringListViewType})
    EXPECT_TRUE(registry.IsRegistered(type)) << type;
  // The literal numbers are what stands in stored files. A changed constant would still pass a
  // round trip, where writer and reader agree, but not this.
  EXPECT_EQ(ListFontType, 1050);
  EXPECT_EQ(ScrollListWindowType, 1051);
  EXPECT_EQ(StringListViewType, 1052);
}

TEST(WindowRecords, ListFontRecordByteForByte) {
  const TypeRegistry registry = ListViewRegistry();
  ListFont font;
  font.FontSpec.height = 15;
  const std::string bytes = Written(font, registry);
  EXPECT_EQ(bytes, Bytes().U16(1050).Raw(ListFontRecord(15)).s);
  // Two bytes of type number, then 18 bytes in front of the face name and 32 for the name itself,
  // then two 16-bit cell sizes and one flag byte: 57 in all.
  EXPECT_EQ(bytes.size(), 2u + 50u + 5u);

  // Measured cells are stored too and come back.
  RecordingPaintContext dc({100, 100}, 9, 18);
  // SelectFont takes the 9 by 18 cell from the context and the font keeps it after the release.
  // The release comes before writing so that the record shows a font that is not selected.
  font.SelectFont(dc);
  font.ReleaseFont();
  EXPECT_EQ(Written(font, registry), Bytes().U16(1050).Raw(ListFontRecord(15, 9, 18)).s);
}

TEST(WindowRecords, ListFontRestore) {
  const TypeRegistry registry = ListViewRegistry();
  ObjectStream in(Bytes().U16(1050).Raw(ListFontRecord(15, 9, 18)).s, registry);
  std::unique_ptr<Streamable> object = in.ReadObject();
  auto* font = dynamic_cast<ListFont*>(object.get());
  // A failed read gives a null object and a wrong type gives a null cast, so this one check stops
  // both. The stream's object stays owned by the unique_ptr; the cast pointer only borrows it.
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FontSpec.height, 15);
  EXPECT_EQ(font->FontSpec.pitchAndFamily, 1);
  EXPECT_STREQ(font->FontSpec.faceName.data(), "Courier");
  EXPECT_EQ(font->CharWidth(), 9);
  EXPECT_EQ(font->CharHeight(), 18);
  EXPECT_FALSE(font->Selected());
}

// A damaged record must not leave a font that claims to be selected into a
// context it never saw, nor a cell of 0 that later divides.
TEST(WindowRecords, DamagedListFontIsMadeSafe) {
  const TypeRegistry registry = ListViewRegistry();
  // Width 0, height -4 and the selected flag set. Both sizes lie below 1 and must come back as 1,
  // and the flag must come back cleared.
  std::string record = ListFontRecord(15, 0, -4, 1);
  // Bytes 18 to 49 are the whole name, so the cell sizes that start at byte 50 keep the values
  // given above.
  std::memset(record.data() + 18, 'x', 32);  // face name without a terminator
  ObjectStream in(Bytes().U16(1050).Raw(record).s, registry);
  std::unique_ptr<Streamable> object = in.ReadObject();
  auto* font = dynamic_cast<ListFont*>(object.get());
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->Selected());
  EXPECT_EQ(font->CharWidth(), 1);
  EXPECT_EQ(font->CharHeight(), 1);
  // With 32 letters kept, strlen would run past the array. A length of 31 shows that the last byte
  // was turned into the terminator.
  EXPECT_EQ(std::strlen(font->FontSpec.faceName.data()), 31u);
  font->ReleaseFont();
  font->HighlightColors();
}

TEST(WindowRecords, EmptyStringListViewByteForByte) {
  const TypeRegistry registry = ListViewRegistry();
  StringListView view(nullptr, "View", nullptr);
  // An empty view stores -1 as its last row, since 0 would mean one row. The final 0 stands where
  // the type number of a list would be.
  const std::string expected = PlatformFields("View")
                                   .U16(1050)
                                   .Raw(ListFontRecord(10))
                                   .I16(0)   // TopRow
                                   .I16(0)   // CurrentRow
                                   .I16(-1)  // LastRow
                                   .I16(0)   // LeftColumn
                                   .U16(0)   // no list
                                   .s;
  EXPECT_EQ(Written(view, registry), Bytes().U16(1052).Raw(expected).s);
}

TEST(WindowRecords, ScrollListWindowRoundTrip) {
  const TypeRegistry registry = ListViewRegistry();
  VectorList list(NumberedLines(8));
  list.RowFont().FontSpec.height = 15;
  RecordingPaintContext dc(ClientFor(4, 40), 9, 18);
  // Painting puts the measured cell into the row font. Without it the height of 18 checked after
  // the restore would not be in the record.
  list.Paint(dc);
  list.SetTopAndCurrentRow(3);
  // Four rows are visible from row 3, so rows 3 to 6 show and row 5 needs no scrolling. The top
  // row stays 3, which keeps the two stored numbers different.
  list.SetCurrentRow(5);
  list.SetLeftColumn(2);
  list.StackingNumber = 4;
  // VectorList is written under the number of ScrollListWindow, so what is read back is a plain
  // ScrollListWindow without the eight lines, though its last row is still 7.
  ASSERT_EQ(list.StreamType(), ScrollListWindowType);

  ObjectStream in(Written(list, registry), registry);
  std::unique_ptr<Streamable> object = in.ReadObject();
  EXPECT_EQ(in.Status(), StreamOk);
  // Nothing left over means that the reader took as many bytes as the writer produced.
  EXPECT_EQ(in.Remaining(), 0u);
  auto* back = dynamic_cast<ScrollListWindow*>(object.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Title(), "List");
  EXPECT_EQ(back->StackingNumber, 4);
  EXPECT_EQ(back->RowFont().FontSpec, list.RowFont().FontSpec);
  EXPECT_EQ(back->RowFont().CharHeight(), 18) << "the stored cell serves until the next paint";
  EXPECT_EQ(back->TopRow(), 3);
  EXPECT_EQ(back->CurrentRow(), 5);
  EXPECT_EQ(back->LastRow(), 7);
  EXPECT_EQ(back->LeftColumn(), 0) << "the horizontal offset never comes back";
  // The record ends with four numbers for rows and left column. The extent and the spans are not
  // among them, so they show the values of a window that has not been painted.
  EXPECT_EQ(back->LineExtent(), -1);
  EXPECT_EQ(back->RowSpan(), 0);
  EXPECT_EQ(back->ColumnSpan(), 0);
  EXPECT_FALSE(back->MouseCaptured());
}

TEST(WindowRecords, RowFontSlotWithoutAFont) {
  const TypeRegistry registry = ListViewRegistry();
  // This inner record is complete. The reader has to consume all of it before dropping it, or the
  // outer window would take its four numbers from the middle of the inner one.
  const std::string nested =
      Bytes().U16(1051).Raw(PlatformFields("inner").s).U16(0).I16(0).I16(0).I16(-1).I16(0).s;
  struct Case {
    const char* label;
    std::string slot;
  } cases[] = {
      {"none", Bytes().U16(0).s},
      {"a window where the font belongs", nested},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Four different numbers show a shift: if the reader were one field off, the current row would
    // come out as 1 or 3 instead of 2.
    const std::string bytes =
        Bytes().U16(1051).Raw(PlatformFields("outer").s).Raw(c.slot).I16(1).I16(2).I16(3).I16(4).s;
    ObjectStream in(bytes, registry);
    std::unique_ptr<Streamable> object = in.ReadObject();
    EXPECT_EQ(in.Status(), StreamOk);
    auto* window = dynamic_cast<ScrollListWindow*>(object.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->RowFont().FontSpec, ListFont().FontSpec) << "a default font";
    EXPECT_EQ(window->CurrentRow(), 2);
    EXPECT_EQ(window->LastRow(), 3);
  }
}

TEST(WindowRecords, UnknownTypeInTheFontSlot) {
  const TypeRegistry registry = ListViewRegistry();
  // The length of a record of unknown type cannot be known, so it cannot be skipped and the whole
  // read fails. A known but unsuitable type is read and dropped instead, as in
  // RowFontSlotWithoutAFont.
  const std::string bytes =
      Bytes().U16(1052).Raw(PlatformFields("v").s).U16(3000).Raw(ListFontRecord(10)).s;
  ObjectStream in(bytes, registry);
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_EQ(in.Status(), StreamGetUnregistered);
  EXPECT_EQ(in.ErrorInfo(), 3000);
}

TEST(WindowRecords, StringListViewRestoreStartsAtTheFirstRow) {
  const TypeRegistry registry = ListViewRegistry();
  // The stored rows 12, 12 and 40 and the column 7 are all nonzero, so a restore that kept one of
  // them would show. They still have to be read to reach the list slot behind them.
  const std::string bytes = Bytes()
                                .U16(1052)
                                .Raw(PlatformFields("v").s)
                                .U16(1050)
                                .Raw(ListFontRecord(15))
                                .I16(12)
                                .I16(12)
                                .I16(40)
                                .I16(7)
                                .U16(0)
                                .s;
  ObjectStream in(bytes, registry);
  std::unique_ptr<Streamable> object = in.ReadObject();
  auto* view = dynamic_cast<StringListView*>(object.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(view->TopRow(), 0);
  EXPECT_EQ(view->CurrentRow(), 0);
  EXPECT_EQ(view->LastRow(), -1) << "no list came back";
  EXPECT_EQ(view->LeftColumn(), 0);
  EXPECT_EQ(view->OwnedList(), nullptr);
  EXPECT_EQ(view->RowFont().FontSpec.height, 15);
}

TEST(WindowRecords, NonListObjectInTheListSlotIsDropped) {
  const TypeRegistry registry = ListViewRegistry();
  // The font slot is empty and a font stands in the list slot. Its type is registered, so it can
  // be read to its end and dropped while the status stays StreamOk.
  const std::string bytes = Bytes()
                                .U16(1052)
                                .Raw(PlatformFields("v").s)
                                .U16(0)
                                .I16(0)
                                .I16(0)
                                .I16(-1)
                                .I16(0)
                                .U16(1050)
                                .Raw(ListFontRecord(10))
                                .s;
  ObjectStream in(bytes, registry);
  std::unique_ptr<Streamable> object = in.ReadObject();
  auto* view = dynamic_cast<StringListView*>(object.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(in.Status(), StreamOk);
  EXPECT_EQ(view->OwnedList(), nullptr);
}

TEST(WindowRecords, ViewHoldingAListCannotBeWritten) {
  const TypeRegistry registry = ListViewRegistry();
  StringListView view(nullptr, "View", MakeEntryList({" a"}));
  ObjectStream out(registry);
  out.WriteObject(&view);
  // Written after the failure on purpose: once the stream is in error, later writes must leave no
  // bytes in the output.
  out.WriteU16(0xFFFF);
  EXPECT_EQ(out.Status(), StreamPutUnregistered);
  const std::string upToTheList =
      Bytes().U16(1052).Raw(PlatformFields("View").s).U16(1050).Raw(ListFontRecord(10)).s;
  // The four zeros are top, current and last row and left column. The last row is 0 and not -1
  // because the view has one entry.
  EXPECT_EQ(out.Bytes(), Bytes().Raw(upToTheList).I16(0).I16(0).I16(0).I16(0).s)
      << "nothing is written for the list, nor after it";
}

// Every prefix of a record must end in "read beyond end" and give no object.
TEST(WindowRecords, EveryTruncationIsAReadError) {
  const TypeRegistry registry = ListViewRegistry();
  StringListView view(nullptr, "Truncated", nullptr);
  view.Flags = WfMdiChild;
  const std::string bytes = Written(view, registry);
  // The lengths run from 0, an empty stream, to one byte short of the record. The complete record
  // is read afterwards to show that the cutting alone caused the errors.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    ObjectStream in(bytes.substr(0, length), registry);
    EXPECT_EQ(in.ReadObject(), nullptr);
    EXPECT_EQ(in.Status(), StreamReadError);
    EXPECT_EQ(in.ErrorInfo(), 0);
  }
  ObjectStream whole(bytes, registry);
  EXPECT_NE(whole.ReadObject(), nullptr);
  EXPECT_EQ(whole.Status(), StreamOk);
}

// Windows nested in the font slot, `depth` deep.
std::string NestedWindows(int depth) {
  Bytes b;
  // Each header takes 13 bytes, and the next header lands in its font slot. With WfFromResource
  // set, two 16-bit zeros stand where PlatformFields has the caption, style, placement and the
  // rest.
  for (int i = 0; i < depth; ++i) b.U16(1051).I16(0).U8(WfFromResource).U16(0).U16(0).U16(0).U16(0);
  b.U16(0);
  // The windows close from the inside out. At depth 2 the bytes are header, header, empty slot,
  // the inner four numbers, the outer four. The numbers are equal for all windows, so a plain loop
  // will do.
  for (int i = 0; i < depth; ++i) b.I16(0).I16(0).I16(-1).I16(0);
  return b.s;
}

TEST(WindowRecords, NestingIsBounded) {
  const TypeRegistry registry = ListViewRegistry();
  {
    ObjectStream in(NestedWindows(MaxObjectNesting), registry);
    EXPECT_NE(in.ReadObject(), nullptr);
    EXPECT_EQ(in.Status(), StreamOk);
    EXPECT_EQ(in.Remaining(), 0u);
  }
  // One level over the limit, and far over it. The second input is 200000 * 21 + 2 = 4200002
  // bytes, and a reader that recursed once per level without a bound would use up the stack.
  for (int depth : {MaxObjectNesting + 1, 200000}) {
    SCOPED_TRACE(depth);
    ObjectStream in(NestedWindows(depth), registry);
    EXPECT_EQ(in.ReadObject(), nullptr);
    // Type 1051 is registered, yet nesting that is too deep gives the same status as an unknown
    // type, with the refused type as the error info.
    EXPECT_EQ(in.Status(), StreamGetUnregistered);
    EXPECT_EQ(in.ErrorInfo(), 1051);
  }
}

}  // namespace
}  // namespace mirexa::test
