// Writes the seed corpora: files made by the program's own writers (glossary
// lists through WriteEntryFile, desktops through SaveDesktop) and small
// hand-made cases around them.
//
//   make_seeds <corpus dir>     writes <dir>/entry/*, <dir>/settings/*, <dir>/import/*
//                               and <dir>/xlsx/*
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/startup.h"
#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "exchange/glossary_export.h"
#include "exchange/xlsx_writer.h"
#include "resources/commands.h"
#include "support/fake_platform.h"
#include "support/fuzz_support.h"
#include "system/program_names.h"
#include "system/unsaved_file.h"

namespace {

using mirexa::fuzz::WriteWholeFile;

// Root of the corpora, without a trailing slash. main sets it before the first seed function runs,
// because Seed builds every path from it.
std::string corpus;

// Puts the bytes in <corpus>/<kind>/seed-<name>, so ("entry", "empty") becomes entry/seed-empty. A
// failed write ends the program with status 1, leaving the seeds already written in place.
void Seed(const std::string& kind, const std::string& name, const std::string& bytes) {
  const std::string path = corpus + "/" + kind + "/seed-" + name;
  if (!WriteWholeFile(path, bytes)) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

// Text too long for a field is cut to fit, and a NUL would end it, so lines with a NUL inside are
// built as plain strings instead. The view is copied before the temporary line it points into is
// gone.
std::string Line(const char* key, const char* description) {
  mirexa::EntryFields fields{};
  std::snprintf(fields.key, sizeof fields.key, "%s", key);
  std::snprintf(fields.description, sizeof fields.description, "%s", description);
  return std::string(mirexa::FieldsToLine(fields).View());
}

// A glossary written by the program from the given lines.
std::string Written(const std::vector<std::string>& lines) {
  // InsertUnique drops repeats, so the file holds each distinct line once. Each call reuses the
  // same scratch path and reads the bytes back before another call can overwrite them.
  mirexa::EntryList list;
  for (const std::string& line : lines) list.InsertUnique(line);
  mirexa::fuzz::FuzzClient client;
  mirexa::PosixFileOps files;
  const std::string path = mirexa::fuzz::ScratchDir() + "/seed.mrx";
  if (!mirexa::WriteEntryFile(path, list, client, files)) std::exit(1);
  bool ok = false;
  return mirexa::fuzz::ReadWholeFile(path, ok);
}

void EntrySeeds() {
  Seed("entry", "written-small",
       Written({Line("ABC", "First entry"), Line("XYZ", "Last entry"), Line("K1", "Middle"),
                Line("ABC", "Same key, other text")}));
  Seed("entry", "written-one", Written({Line("A", "")}));
  Seed("entry", "written-high-bytes",
       Written({Line("\xe9t\xe9", "caf\xe9 \x80 \xff"), Line("ZZ", "trailing blanks   ")}));
  Seed("entry", "empty", "");
  Seed("entry", "ctrl-z-only", "\x1a");
  Seed("entry", "after-ctrl-z", " A  one\r\n\x1a B  never read\r\n");
  Seed("entry", "cr-only", " B  two\r A  one\r");
  Seed("entry", "lf-only", " B  two\n A  one\n");
  Seed("entry", "no-final-line-end", " A  one\r\n B  two");
  Seed("entry", "unsorted-repeated", " C  3\r\n A  1\r\n C  3\r\n B  2\r\n A  1\r\n");
  Seed("entry", "empty-lines", "\r\n\r\n A  one\r\n\r\r\n");
  // The first line is cut from 300 to 255 bytes and then equals the second, so the list read keeps
  // one line.
  Seed("entry", "long-line", std::string(300, 'x') + "\r\n" + std::string(255, 'x') + "\r\n");
  // The explicit length keeps the NUL bytes; from the pointer alone the string would end at the
  // first one and be empty.
  Seed("entry", "nul-and-high", std::string("\0\0\x80\xff\r\n\xfe\0x\r\n", 12));
  // Only an LF right after a CR joins it: "\n\r" after b is two line ends, and so is "\r\r\n"
  // after c. The lines read are a, b and c.
  Seed("entry", "cr-lf-cr", "a\r\n\r\nb\n\rc\r\r\n");
}

// Reads low byte first and needs at + 1 inside the string. Without the unsigned casts a byte from
// 0x80 up would be sign-extended and spill into the high byte.
std::uint16_t U16At(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    (static_cast<unsigned char>(s[at + 1]) << 8));
}
// The inverse of U16At: 1050 is 0x041A and becomes the bytes 1A 04.
std::string U16(std::uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// Desktops saved by the frame, over the fake platform.
class Desktop {
 public:
  Desktop() {
    mirexa::RegisterPersistentTypes(registry_);
    frame_ = std::make_unique<mirexa::MainFrame>(platform_, registry_, files_);
  }
  // The dialog's answer is queued before the command that asks for it. The window returned is the
  // last in the frame's list and stays owned by the frame, so the pointer must not outlive this
  // Desktop.
  mirexa::DocumentWindow* Open(const std::string& name) {
    platform_.fileDialogAnswers.push_back({mirexa::IdOk, name});
    frame_->Command(mirexa::CmdFileOpen);
    return frame_->Documents().back().get();
  }
  mirexa::DocumentWindow* New() { return frame_->AddDocumentWindow(); }
  mirexa::test::FakeWindowElement* ElementOf(mirexa::DocumentWindow* d) {
    return platform_.ElementOf(*d);
  }
  // Saves to the path in Names(), so SetNames must have run first. Every Desktop writes the same
  // file, hence the bytes are returned at once.
  std::string Saved() {
    frame_->SaveDesktop();
    bool ok = false;
    return mirexa::fuzz::ReadWholeFile(mirexa::Names().SettingsFile, ok);
  }

 private:
  mirexa::test::FakePlatform platform_;
  mirexa::PosixFileOps files_;
  mirexa::TypeRegistry registry_;
  // Declared last so that it is destroyed first, while the platform, files and registry it was
  // built with still exist.
  std::unique_ptr<mirexa::MainFrame> frame_;
};

void SettingsSeeds() {
  mirexa::ProgramNames names;
  // Points the settings file into the scratch directory. The slash is needed because the file name
  // is appended directly.
  names.ExeDirectory = mirexa::fuzz::ScratchDir() + "/";
  names.SettingsDirectory = names.ExeDirectory;
  names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
  mirexa::SetNames(names);
  // The header is stored as a 16-bit length and then its text; the hand-made files below start
  // with it.
  const std::string header =
      U16(static_cast<std::uint16_t>(names.SettingsHeader.size())) + names.SettingsHeader;

  std::string none;
  {
    Desktop d;
    none = d.Saved();
  }
  std::string one;
  {
    Desktop d;
    d.New();
    one = d.Saved();
  }
  std::string three;
  {
    Desktop d;
    d.Open("first.mrx");
    auto* minimized = d.Open("second.mrx");
    auto* active = d.Open("third.mrx");
    // The window states are set on the fake elements before Saved, so that the desktop is saved
    // with one minimized and one maximized window.
    d.ElementOf(minimized)->minimized = true;
    d.ElementOf(active)->maximized = true;
    d.ElementOf(active)->normalGeometry = {-5, 7, 640, 480};
    three = d.Saved();
  }
  std::string longName;
  {
    Desktop d;
    d.Open(std::string(120, 'n') + ".mrx");
    longName = d.Saved();
  }
  Seed("settings", "written-none", none);
  Seed("settings", "written-one", one);
  Seed("settings", "written-three", three);
  Seed("settings", "written-long-name", longName);

  Seed("settings", "empty", "");
  Seed("settings", "header-only", header);
  // The length matches the text, 19 characters and the 0x1A, so only the wording differs from a
  // real header.
  Seed("settings", "other-header", U16(20) + "OTHERAPP v1 setting\x1a" + U16(0));
  Seed("settings", "count-65535-no-records", header + U16(0xFFFF));
  Seed("settings", "truncated-record", three.substr(0, three.size() / 2));
  Seed("settings", "unregistered-type", header + U16(1) + U16(0x1234));
  Seed("settings", "font-where-document", header + U16(1) + U16(1050) + std::string(55, '\0'));
  Seed("settings", "null-documents", header + U16(2) + U16(0) + U16(0));

  // Offsets in a one-document file: header, count, type, status, flags,
  // stacking number, child count.
  const std::size_t flags = header.size() + 2 + 2 + 2;
  // With a header of H bytes the flags are at H + 6, the stacking number at H + 7 and the child
  // count at H + 9.
  const std::size_t stacking = flags + 1;
  const std::size_t children = stacking + 2;
  std::string noCreate = one;
  noCreate[flags] = 0x08;
  Seed("settings", "no-create-flag", noCreate);
  std::string fromResource = one;
  fromResource[flags] = 0x0E;
  Seed("settings", "from-resource-flag", fromResource);
  std::string unnumbered = one;
  unnumbered[stacking] = 0;
  unnumbered[stacking + 1] = 0;
  Seed("settings", "stacking-zero", unnumbered);
  std::string gap = three;
  // What follows the header and the count, split in three. This holds only while all three records
  // have the same length, whatever their file names.
  const std::size_t record = (three.size() - header.size() - 2) / 3;
  // Replaces only the low byte, which makes the number 5 as long as the high byte is zero.
  gap[stacking] = 5;
  Seed("settings", "stacking-gap", gap);
  std::string same = three;
  same[stacking + record] = static_cast<char>(U16At(three, stacking));
  Seed("settings", "stacking-repeated", same);
  std::string child = one;
  child[children] = 1;
  // The child goes right after the count that announces it: the type number and a copy of the 55
  // bytes that follow the first 1050 in the file. That search needs the byte pair 1A 04 not to
  // occur earlier.
  child.insert(children + 2, U16(1050) + one.substr(one.find(U16(1050)) + 2, 55));
  Seed("settings", "child-object", child);
  std::string noFont = one;
  const std::size_t font = noFont.find(U16(1050));
  // The 57 bytes of type and content shrink to a zero type number, as in null-documents, so the
  // file gets 55 bytes shorter.
  noFont.replace(font, 2 + 55, U16(0));
  Seed("settings", "no-font", noFont);
  std::string trailing = one + "trailing bytes";
  Seed("settings", "trailing-bytes", trailing);
}

// Tables for the import: what Export writes, and the shapes other programs
// write.
void ImportSeeds() {
  mirexa::EntryList list;
  // The last two lines bypass Line: one is 120 bytes long, the other has a NUL inside and needs
  // its length of 11 given.
  for (const std::string& line :
       {Line("ABC", "First entry"), Line("A,B", "Say \"hi\""), Line("\xe9t\xe9", "caf\xe9 \x80"),
        Line("K", "a\tb"), " long    " + std::string(111, 'x'), std::string("Xout\0side\x81;", 11)})
    list.InsertUnique(line);
  std::string csv;
  std::string tsv;
  if (!mirexa::ExportBytes(list, mirexa::TableFormat::Csv, csv) ||
      !mirexa::ExportBytes(list, mirexa::TableFormat::Tsv, tsv))
    std::exit(1);
  Seed("import", "exported-csv", csv);
  Seed("import", "exported-tsv", tsv);
  Seed("import", "bom-lf", "\xEF\xBB\xBFKey,Description\nabc,one\nabc,two\n");
  // Not valid UTF-8, since 0xE9 is followed by a plain letter; 0x81 in the second row has no
  // character in Windows-1252 either.
  Seed("import", "windows-1252", "\xe9t\xe9,\x9cuvre \x80\r\nk,\x81\r\n");
  // A doubled quote, a line end inside quotes, and a quote that is never closed, so its field runs
  // to the end of the input.
  Seed("import", "quotes", "\"a\"\"b\",\"line\r\nbreak\"\r\n\"open,x\r\n");
  Seed("import", "reasons",
       "only\r\n,d\r\nk,\r\nabcdefgh,d\r\nk," + std::string(70, 'd') + "\r\nk,\xE6\x97\xA5\r\n");
  Seed("import", "blank-rows", ",,\r\n\r\n  ,  \r\nz,z,extra\r\n");
  // The comma in "one, two" and the quoted semicolon are both text, which tests the choice of
  // separator.
  Seed("import", "semicolons", "Term;Meaning\r\nabc;one, two\r\n\"x;y\";z\r\n");
  Seed("import", "line-column",
       "key,description,line\r\n,,\"a\xE2\x90\x80\xC2\x81\"\r\nk,d,\r\n,,\"a\r\nb\"\r\n");
}

// Spreadsheet files for the import: what Export writes, and the parts of a
// workbook as text (NUL between them, see xlsx_fuzzer.cpp) in the shapes
// spreadsheets write.
void XlsxSeeds() {
  mirexa::EntryList list;
  // Texts that a spreadsheet would take for a number, a formula, a boolean or a date; _x0041_
  // looks like the workbook escape for the letter A.
  for (const std::string& line : {Line("0012", "=SUM(A1)"), Line("_x0041_", "caf\xe9 \x80"),
                                  Line("TRUE", "JAN-01"), std::string("Xout\0side\x81;", 11)})
    list.InsertUnique(line);
  std::string file;
  if (mirexa::XlsxBytes(list, file) != mirexa::XlsxWriteStatus::Written) std::exit(1);
  Seed("xlsx", "exported", file);
  // Built by count, because appending the literal "\0" would add nothing.
  const std::string nul(1, '\0');
  // The cell values are indexes into the string table. Index 2 joins its runs to "ABC", leaving
  // out the phonetic x, and index 3 ends in an escaped CR.
  Seed("xlsx", "shared-strings",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
       "t=\"s\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" "
       "t=\"s\"><v>3</v></c></row></sheetData></worksheet>" +
           nul +
           "<sst><si><t>key</t></si><si><t>description</t></si><si><r><t>AB</t></r><r><t>C</t>"
           "</r><rPh><t>x</t></rPh></si><si><t>one_x000D_</t></si></sst>");
  // The parts go by position, so the empty sst keeps the styles third. Style 1 leads to format
  // 164, a date format, which makes 46023 a day number, counted from 1904 because of date1904.
  // Most cells carry no reference and take their place from their order; C3 skips two columns.
  Seed("xlsx", "values",
       "<worksheet><sheetData><row><c t=\"n\" s=\"1\"><v>46023</v></c><c t=\"b\"><v>1</v></c>"
       "</row><row><c t=\"str\"><f>A1</f><v>x</v></c><c t=\"e\"><v>#NAME?</v></c><c><f>1+1</f>"
       "</c></row><row><c r=\"C3\" t=\"inlineStr\"><is><t>whole</t></is></c></row></sheetData>"
       "</worksheet>" +
           nul + "<sst/>" + nul +
           "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[Red]dd/mm/yy\"/>"
           "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>" +
           nul +
           "<workbook><workbookPr date1904=\"1\"/><sheets><sheet r:id=\"rId1\"/></sheets>"
           "</workbook>");
  Seed("xlsx", "doctype", "<!DOCTYPE w [<!ENTITY a \"b\">]><worksheet>&a;</worksheet>");
  Seed("xlsx", "glossary", " ABC     ONE\r\n=SUM    x\r\n _x005F_ y\r\n");
}

// The unsaved-work harness takes a first byte of its own (1: the checksum is
// made right).
void UnsavedSeed(const std::string& name, const std::string& bytes) {
  // The leading zero byte leaves the checksum as EncodeUnsaved made it.
  Seed("unsaved", name, std::string(1, '\0') + bytes);
}

// Unsaved-work files as the program writes them: a titled window, an
// untitled one, an empty one.
void UnsavedSeeds() {
  mirexa::UnsavedRecord record;
  record.fileName = "/home/user/g.mrx";
  record.identity = {true, 2049, 131, 32, 1700000000, 5, 1700000001, 6};
  record.pid = 4242;
  record.started = 99;
  record.writtenAt = 1'700'000'000'000'000'000;
  for (const std::string& line : {Line("ABC", "First entry"), Line("XYZ", "Last entry")}) {
    // Each line is stored as one length byte and then its bytes, which suffices because a line has
    // at most 255. lineCount must rise with every line added.
    record.lines += static_cast<char>(line.size());
    record.lines += line;
    ++record.lineCount;
  }
  UnsavedSeed("titled", mirexa::EncodeUnsaved(record));
  record.partial = true;
  UnsavedSeed("partial", mirexa::EncodeUnsaved(record));
  // The record is reused, so the name, the identity and the partial mark of the earlier seeds are
  // cleared, while the lines stay.
  record.fileName.clear();
  record.identity = {};
  record.partial = false;
  UnsavedSeed("untitled", mirexa::EncodeUnsaved(record));
  UnsavedSeed("empty", mirexa::EncodeUnsaved(mirexa::UnsavedRecord{}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
    return 2;
  }
  corpus = argv[1];
  EntrySeeds();
  SettingsSeeds();
  ImportSeeds();
  XlsxSeeds();
  UnsavedSeeds();
  return 0;
}
