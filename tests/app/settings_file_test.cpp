// The desktop settings file: its bytes, restoring the desktop, and every
// way a file can be missing, foreign or damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace mirexa::test {
namespace {

// Little-endian pieces of a file, written by hand from the record layout.
struct Bytes {
  std::string out;
  Bytes& U8(unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  // Low byte first: 10105 is 0x2779 and comes out as 79 27. U8 masks both halves, so a negative
  // coordinate cast to unsigned keeps its 16-bit two's complement form, and -3 becomes FD FF.
  Bytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
  Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes& Raw(const std::string& s) {
    out += s;
    return *this;
  }
  Bytes& String(const std::string& s) { return U16(static_cast<unsigned>(s.size())).Raw(s); }
  Bytes& Zeros(std::size_t n) { return Raw(std::string(n, '\0')); }
};

// 21 bytes with the closing 0x1A, so as a counted string it fills 23 bytes of the file.
const std::string Header = "MIREXA v2.4 settings\x1a";

// The fields that the tests vary; DocumentRecord writes fixed values for the rest. A stacking of 0
// means unnumbered, and numbers count from 1 at the bottom. Bit 0x04 of flags is the one whose
// absence keeps a window from being created.
struct Record {
  std::string name;
  unsigned stacking = 1;
  std::uint32_t style = DocumentWindowStyle;
  unsigned flags = 0x0C;
  WindowRect place{10, 20, 300, 200};
};

// One document window record of type 10105, as a document writes it.
std::string DocumentRecord(const Record& r) {
  // The order of the calls is the file layout, so moving one shifts the fields after it. A record
  // takes 182 bytes plus the length of the name.
  Bytes b;
  b.U16(10105).U16(0).U8(r.flags).U16(r.stacking).U16(0);
  b.String(r.name).U32(r.style).U32(0);
  b.U16(static_cast<unsigned>(r.place.left)).U16(static_cast<unsigned>(r.place.top));
  b.U16(static_cast<unsigned>(r.place.width)).U16(static_cast<unsigned>(r.place.height));
  b.U32(0).U16(0);
  b.U16(0);  // no scroll helper
  // The list font: LOGFONT height 15, pitch and family 1, "Courier".
  b.U16(1050).U16(15).Zeros(8).Zeros(7).U8(1).Raw("Courier").Zeros(32 - 7);
  b.U16(1).U16(1).U8(0);
  b.U16(0).U16(0).U16(0xFFFF).U16(0);  // top, current, last row, left column
  b.U16(0);                            // no list
  // The name appears a second time here, as a length byte and a field padded to 79. It may have at
  // most 79 characters, because the unsigned subtraction would wrap on a longer one.
  b.U8(static_cast<unsigned>(r.name.size())).Raw(r.name).Zeros(79 - r.name.size());
  return b.out;
}

std::string SettingsBytes(const std::vector<Record>& records, const std::string& header = Header) {
  Bytes b;
  b.String(header).U16(static_cast<unsigned>(records.size()));
  for (const Record& r : records) b.Raw(DocumentRecord(r));
  return b.out;
}

class SettingsFileTest : public AppTest {
 protected:
  void WriteSettings(const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(Names().SettingsFile, bytes));
  }
  std::string LoadMessage(const std::string& status) const {
    return "Unable to load setup file\r" + Names().SettingsFile + "\r" + status;
  }
  // Frame and platform hold no document and no screen window.
  void ExpectEmpty() const {
    EXPECT_TRUE(frame->Documents().empty());
    EXPECT_EQ(frame->DocumentCount, 0);
    EXPECT_TRUE(platform->MdiStackingOrder().empty());
  }
};

TEST_F(SettingsFileTest, SavedBytesAreTheClassicRecord) {
  const std::string path = Glossary("a.mrx", " ABC     First\r\n");
  ASSERT_LT(path.size(), 80u);
  DocumentWindow* document = OpenDocument(path);  // the only one: maximized
  // The geometry is set on the fake element while the window stays maximized, so the file must
  // hold the normal rectangle and not the maximized size. The -3 checks that a negative top is
  // kept.
  ElementOf(document)->normalGeometry = {12, -3, 400, 250};
  frame->SaveDesktop();

  Record r{path, 1, DocumentWindowStyle | WsMaximize, 0x0C, {12, -3, 400, 250}};
  EXPECT_EQ(ReadFileBytes(Names().SettingsFile), SettingsBytes({r}));
  EXPECT_TRUE(platform->messageBoxes.empty());
}

TEST_F(SettingsFileTest, MinimizedBitWinsOverMaximized) {
  DocumentWindow* document = OpenDocument(Glossary("a.mrx", ""));
  ElementOf(document)->minimized = true;
  ElementOf(document)->maximized = true;
  frame->SaveDesktop();
  Record r{document->FileName(), 1, DocumentWindowStyle | WsMinimize};
  EXPECT_EQ(ReadFileBytes(Names().SettingsFile), SettingsBytes({r}));
}

TEST_F(SettingsFileTest, RoundTripKeepsOrderActiveAndStates) {
  DocumentWindow* a = OpenDocument(Glossary("a.mrx", " A       One\r\n"));
  DocumentWindow* b = OpenDocument(Glossary("b.mrx", " B       Two\r\n B2      Three\r\n"));
  DocumentWindow* c = OpenDocument(Glossary("c.mrx", " C       Four\r\n"));
  // The first document opens maximized; clearing the flag in all three lets the lines below set
  // each state by hand.
  for (DocumentWindow* d : {a, b, c}) ElementOf(d)->maximized = false;
  ElementOf(a)->normalGeometry = {1, 2, 300, 200};
  ElementOf(b)->normalGeometry = {30, 40, 250, 150};
  ElementOf(c)->normalGeometry = {50, 60, 350, 220};
  ElementOf(b)->minimized = true;
  ElementOf(c)->maximized = true;
  // Stacking, bottom first: b, a, c; c is active.
  platform->MdiActivate(ElementOf(a));
  // Opening leaves a, b, c from the bottom up. Activating a gives b, c, a, and activating c gives
  // b, a, c, so the stacking differs from the child order a, b, c.
  platform->MdiActivate(ElementOf(c));
  ASSERT_EQ(platform->MdiActive(), ElementOf(c));
  // Copied now, because ShutDown closes the documents and the pointers a, b and c cannot be used
  // after it.
  const std::vector<std::string> names = {a->FileName(), b->FileName(), c->FileName()};
  frame->ShutDown();
  ASSERT_TRUE(platform->messageBoxes.empty());

  NewFrame();
  frame->SetUp();
  ASSERT_EQ(frame->Documents().size(), 3u);
  EXPECT_EQ(frame->DocumentCount, 3);
  const auto& docs = frame->Documents();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(docs[i]->FileName(), names[i]);  // child order kept
  FakeWindowElement* ea = ElementOf(docs[0].get());
  FakeWindowElement* eb = ElementOf(docs[1].get());
  FakeWindowElement* ec = ElementOf(docs[2].get());
  EXPECT_EQ(platform->MdiStackingOrder(), (std::vector<WindowElement*>{eb, ea, ec}));
  EXPECT_EQ(platform->MdiActive(), ec);
  EXPECT_FALSE(ea->minimized || ea->maximized);
  EXPECT_TRUE(eb->minimized);
  EXPECT_TRUE(ec->maximized);
  EXPECT_EQ(ea->normalGeometry, (WindowRect{1, 2, 300, 200}));
  EXPECT_EQ(eb->normalGeometry, (WindowRect{30, 40, 250, 150}));
  EXPECT_EQ(ec->normalGeometry, (WindowRect{50, 60, 350, 220}));
  // Captions come from the names, entries from the files, the view from the top.
  EXPECT_EQ(ea->Caption(), names[0]);
  EXPECT_EQ(docs[1]->OwnedList()->LineCount(), 2);
  EXPECT_EQ(docs[1]->CurrentRow(), 0);
  EXPECT_EQ(docs[1]->TopRow(), 0);
  EXPECT_TRUE(platform->messageBoxes.empty());
}

TEST_F(SettingsFileTest, UntitledAndLongNamedDocumentsComeBack) {
  // 90 characters in one directory name are more than the 79-character name field can hold, so the
  // full path has to come back through the counted string before it.
  const std::string longDir = dir.File(std::string(90, 'n'));
  ASSERT_TRUE(dir.MakeDirectory(longDir, 0700));
  const std::string longName = longDir + "/glossary.mrx";
  ASSERT_TRUE(WriteFileBytes(longName, " LONG    Name\r\n"));
  frame->Command(CmdFileNew);
  OpenDocument(longName);
  frame->ShutDown();

  NewFrame();
  frame->SetUp();
  ASSERT_EQ(frame->Documents().size(), 2u);
  EXPECT_TRUE(frame->Documents()[0]->FileName().empty());
  EXPECT_EQ(frame->Documents()[0]->OwnedList()->LineCount(), 0);
  EXPECT_EQ(frame->Documents()[1]->FileName(), longName);
  EXPECT_EQ(frame->Documents()[1]->OwnedList()->LineCount(), 1);
}

TEST_F(SettingsFileTest, NoDocumentsSavedMeansAnEmptyFrameNextTime) {
  frame->ShutDown();
  // A valid file with a count of zero. Unlike a missing or damaged file, it makes SetUp leave the
  // frame without a document.
  EXPECT_EQ(ReadFileBytes(Names().SettingsFile), SettingsBytes({}));
  NewFrame();
  frame->SetUp();
  ExpectEmpty();
  EXPECT_TRUE(platform->messageBoxes.empty());
}

TEST_F(SettingsFileTest, MissingFileIsSilentAndSetUpOpensOneDocument) {
  // LoadDesktop returns false with no message here; SetUp then opens one new document instead.
  EXPECT_FALSE(frame->LoadDesktop());
  EXPECT_TRUE(platform->messageBoxes.empty());
  frame->SetUp();
  EXPECT_EQ(frame->Documents().size(), 1u);
  EXPECT_TRUE(platform->messageBoxes.empty());
}

TEST_F(SettingsFileTest, ForeignHeaderIsIgnoredSilently) {
  // The named glossary exists, so a header accepted by mistake would show up as an open document.
  const std::string path = Glossary("a.mrx", " A       One\r\n");
  // The first four differ from the expected header in one respect each: program name, version,
  // letter case or the closing 0x1A. A foreign header does not lead to a new document either, as a
  // missing file does.
  const char* headers[] = {"X v2.4 settings\x1a", "MIREXA v2.3 settings\x1a",
                           "mirexa v2.4 settings\x1a", "MIREXA v2.4 settings", ""};
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    NewFrame();
    WriteSettings(SettingsBytes({Record{path}}, header));
    frame->SetUp();
    ExpectEmpty();
    EXPECT_TRUE(platform->messageBoxes.empty());
  }
}

TEST_F(SettingsFileTest, EmptyFileIsReportedAndSetUpOpensOneDocument) {
  // A file of no bytes exists but cannot give a header, so it is reported, whereas a missing one
  // is passed over silently.
  WriteSettings("");
  EXPECT_FALSE(frame->LoadDesktop());
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, LoadMessage("-3(0) Read beyond end of stream"));
  EXPECT_EQ(platform->messageBoxes[0].caption, "MIREXA");
  EXPECT_EQ(platform->messageBoxes[0].style, BoxStyle{16});

  NewFrame();
  frame->SetUp();
  EXPECT_EQ(frame->Documents().size(), 1u);
  EXPECT_NE(frame->Documents()[0]->Attr.style & WsMaximize, 0u);
}

TEST_F(SettingsFileTest, EveryTruncationIsReportedAndRestoresNothing) {
  const std::string a = Glossary("a.mrx", " A       One\r\n");
  const std::string b = Glossary("b.mrx", " B       Two\r\n");
  const std::string whole = SettingsBytes({Record{a, 1}, Record{b, 2}});
  // Runs from 0 to one byte short of the whole. The cuts include the point exactly between the
  // records, where the count of 2 still promises another, so the file may not pass as a shorter
  // valid one.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    NewFrame();
    WriteSettings(whole.substr(0, length));
    EXPECT_FALSE(frame->LoadDesktop());
    ASSERT_EQ(platform->messageBoxes.size(), 1u);
    EXPECT_EQ(platform->messageBoxes[0].text, LoadMessage("-3(0) Read beyond end of stream"));
    ExpectEmpty();
  }
  NewFrame();
  WriteSettings(whole);
  EXPECT_TRUE(frame->LoadDesktop());
  EXPECT_EQ(frame->Documents().size(), 2u);
}

TEST_F(SettingsFileTest, WrongTypeNumberIsReportedAndEarlierDocumentsAreDropped) {
  const std::string a = Glossary("a.mrx", " A       One\r\n");
  std::string second = DocumentRecord(Record{a, 2});
  struct Case {
    unsigned type;
    const char* status;
  };
  // 1050 is the number DocumentRecord writes ahead of the list font, so a number that is valid
  // inside a document is still refused where the document itself is expected.
  const Case cases[] = {{4242, "-5(4242) Get of unregistered object type"},
                        {1050, "-5(1050) Get of unregistered object type"},
                        {1052, "-5(1052) Get of unregistered object type"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    NewFrame();
    // Overwrites the type number, the first two bytes of the record, low byte first: 4242 is
    // 0x1092 and is written as 92 10. The first record stays valid.
    second[0] = static_cast<char>(c.type & 0xFF);
    second[1] = static_cast<char>(c.type >> 8);
    Bytes file;
    file.String(Header).U16(2).Raw(DocumentRecord(Record{a, 1})).Raw(second);
    WriteSettings(file.out);
    frame->SetUp();
    ASSERT_EQ(platform->messageBoxes.size(), 1u);
    EXPECT_EQ(platform->messageBoxes[0].text, LoadMessage(c.status));
    // Only the new document of a failed load is left.
    ASSERT_EQ(frame->Documents().size(), 1u);
    EXPECT_TRUE(frame->Documents()[0]->FileName().empty());
    EXPECT_EQ(frame->DocumentCount, 1);
    EXPECT_EQ(platform->MdiStackingOrder().size(), 1u);
  }
}

TEST_F(SettingsFileTest, WindowsAreCreatedByStackingNumberThenUnnumbered) {
  const std::string a = Glossary("a.mrx", "");
  const std::string b = Glossary("b.mrx", "");
  const std::string c = Glossary("c.mrx", "");
  const std::string d = Glossary("d.mrx", "");
  struct Case {
    const char* label;
    std::vector<Record> records;
    std::vector<std::string> created;  // bottom first
  };
  // Numbers are taken in turn from 1, and the first record with the wanted number gets its window.
  // The search ends at the first number not found; records numbered 0 follow in child order. With
  // a=1, b=3, c=0 the 2 is missing, so b gets no window and the result is a, c. A record without
  // the auto-create bit uses up its number without getting a window.
  const Case cases[] = {
      {"numbers reorder", {{a, 3}, {b, 1}, {c, 2}}, {b, c, a}},
      {"unnumbered come last in child order", {{a, 0}, {b, 1}, {c, 0}}, {b, a, c}},
      {"first of a repeated number only", {{a, 1}, {b, 1}, {c, 2}}, {a, c}},
      {"a gap ends the numbered ones", {{a, 1}, {b, 3}, {c, 0}}, {a, c}},
      {"no auto-create flag counts as done", {{a, 1, DocumentWindowStyle, 0x08}, {b, 2}}, {b}},
      {"stacking beyond the count", {{a, 2}, {b, 1}, {c, 4}, {d, 3}}, {b, a, d, c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    NewFrame();
    WriteSettings(SettingsBytes(k.records));
    EXPECT_TRUE(frame->LoadDesktop());
    std::vector<std::string> created;
    for (WindowElement* e : platform->MdiStackingOrder())
      created.push_back(frame->DocumentOf(e)->FileName());
    EXPECT_EQ(created, k.created);
    // A document that got no window is not kept.
    EXPECT_EQ(frame->Documents().size(), k.created.size());
    EXPECT_EQ(frame->DocumentCount, static_cast<int>(k.created.size()));
    EXPECT_TRUE(platform->messageBoxes.empty());
  }
}

TEST_F(SettingsFileTest, FailedWindowCreationStopsTheRestore) {
  const std::string a = Glossary("a.mrx", "");
  const std::string b = Glossary("b.mrx", "");
  WriteSettings(SettingsBytes({Record{a, 1}, Record{b, 2}}));
  platform->failNextCreate = true;
  // The file was read whole, so the load still counts as successful although no window came of it.
  EXPECT_TRUE(frame->LoadDesktop());
  ExpectEmpty();
}

TEST_F(SettingsFileTest, LoadReplacesDocumentsAlreadyOpen) {
  frame->Command(CmdFileNew);
  WriteSettings(SettingsBytes({Record{Glossary("a.mrx", ""), 1}}));
  EXPECT_TRUE(frame->LoadDesktop());
  ASSERT_EQ(frame->Documents().size(), 1u);
  EXPECT_FALSE(frame->Documents()[0]->FileName().empty());
  EXPECT_EQ(platform->MdiStackingOrder().size(), 1u);
}

TEST_F(SettingsFileTest, FailedSaveIsReported) {
  ProgramNames names = Names();
  names.SettingsFile = dir.File("absent/MIREXA.SET");
  // The frame exists already, so the changed path must be looked up when the save happens. The
  // folder "absent" is not made, which is why the file cannot be created.
  SetNames(names);
  frame->Command(CmdFileNew);
  frame->ShutDown();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, "Unable to save setup file\r" + names.SettingsFile +
                                                "\r-2(2) Cannot initialize stream");
  EXPECT_EQ(platform->messageBoxes[0].caption, "MIREXA");
  EXPECT_EQ(platform->messageBoxes[0].style, BoxStyle{16});
  // A failed save does not hold up the shutdown: the documents are closed all the same.
  EXPECT_TRUE(frame->Documents().empty());
}

TEST_F(SettingsFileTest, AnOpenFilterIsNeitherStoredNorRestored) {
  const std::string path = Glossary("a.mrx", " ABC     First\r\n XYZ     Second\r\n");
  DocumentWindow* document = OpenDocument(path);
  ElementOf(document)->normalGeometry = {12, -3, 400, 250};
  document->OpenFilter();
  // Matches the description "Second" in another letter case, which leaves one of the two rows.
  document->SetFilterText("second");
  document->SetFilterRepeatedKeys(true);
  document->SetFilterRepeatedKeys(false);
  // Makes sure that the filter does narrow the list before the save; without this, equal bytes
  // below would prove nothing.
  ASSERT_EQ(document->RowCount(), 1);
  frame->SaveDesktop();

  Record r{path, 1, DocumentWindowStyle | WsMaximize, 0x0C, {12, -3, 400, 250}};
  EXPECT_EQ(ReadFileBytes(Names().SettingsFile), SettingsBytes({r}));

  NewFrame();
  ASSERT_TRUE(frame->LoadDesktop());
  ASSERT_EQ(frame->Documents().size(), 1u);
  const DocumentWindow& restored = *frame->Documents()[0];
  EXPECT_FALSE(restored.FilterOpen());
  EXPECT_FALSE(restored.Narrowed());
  EXPECT_EQ(restored.RowCount(), 2);
}

}  // namespace
}  // namespace mirexa::test
