// Fuzzes the glossary file reader.
//
// For every input: the list read from it holds exactly the lines that a
// plain reading of the format gives (CR and LF each end a line, an LF right
// after a CR belongs to that line end, Ctrl-Z ends the data, a line keeps
// its first 255 bytes, empty lines are skipped, at most MaxEntryLines
// distinct lines in the order met), sorted and without repeats; the reader
// shows one notice when the data held a NUL byte, or else one when it
// shortened a line and one when bytes other than Ctrl-Z follow the Ctrl-Z
// that ended the data, then one when the list is full, in that order, and
// no other box; it reports the read as partial exactly when one of these
// showed; writing that list gives the lines with CR LF each; and reading
// what was written gives the same list, with only the NUL notice again.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "entry/entry_list.h"
#include "support/fuzz_support.h"

namespace {

using mirexa::fuzz::Fail;

// What a plain reading of the input finds besides its lines.
struct Oddities {
  bool shortened = false;   // a line was longer than 255 bytes
  bool nul = false;         // the data held a NUL byte
  bool endedEarly = false;  // a byte other than Ctrl-Z follows the Ctrl-Z
};

// The distinct non-empty lines of the input in the order met, before any
// limit.
std::vector<std::string> PlainLines(const std::uint8_t* data, std::size_t size, Oddities& odd) {
  std::vector<std::string> lines;
  std::unordered_set<std::string> seen;
  std::string line;
  std::size_t length = 0;
  bool& shortened = odd.shortened;
  auto emit = [&] {
    if (length > static_cast<std::size_t>(mirexa::MaxLineLength)) shortened = true;
    if (!line.empty() && seen.insert(line).second) lines.push_back(line);
    line.clear();
    length = 0;
  };
  bool afterCr = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (afterCr) {
      afterCr = false;
      if (c == '\n') continue;
    }
    if (c == 26) {
      for (std::size_t j = i + 1; j < size && !odd.endedEarly; ++j) odd.endedEarly = data[j] != 26;
      break;
    }
    if (c == '\0') odd.nul = true;
    if (c == '\r' || c == '\n') {
      emit();
      afterCr = c == '\r';
      continue;
    }
    ++length;
    if (line.size() < static_cast<std::size_t>(mirexa::MaxLineLength)) line += c;
  }
  emit();
  return lines;
}

std::vector<std::string> Lines(const mirexa::EntryList& list) {
  std::vector<std::string> lines;
  list.ForEachLine([&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = mirexa::fuzz::ScratchDir();
  const std::string in = dir + "/in.mrx";
  const std::string out = dir + "/out.mrx";
  if (!mirexa::fuzz::WriteWholeFile(in, {reinterpret_cast<const char*>(data), size}))
    Fail("cannot write the input file", data, size);

  mirexa::PosixFileOps files;
  mirexa::fuzz::FuzzClient client;
  mirexa::EntryList first;
  const mirexa::ReadReport report = mirexa::ReadEntryFile(in, first, client, files);

  Oddities odd;
  std::vector<std::string> expected = PlainLines(data, size, odd);
  const bool full = expected.size() > static_cast<std::size_t>(mirexa::MaxEntryLines);
  if (full) expected.resize(mirexa::MaxEntryLines);
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return mirexa::CompareLines(a, b) < 0;
  });
  if (Lines(first) != expected) Fail("the list read differs from the file's lines", data, size);

  std::vector<std::string> texts;
  if (odd.nul) {
    texts.push_back(std::string(mirexa::NotTextMessage) + "\r" + in);
  } else {
    if (odd.shortened)
      texts.push_back(std::string(mirexa::LinesShortenedMessage) + "\r" + in + "\r" +
                      std::string(mirexa::LinesShortenedNote));
    if (odd.endedEarly) texts.push_back(std::string(mirexa::EndMarkMessage) + "\r" + in);
  }
  if (full) texts.push_back(std::string(mirexa::GlossaryFullMessage) + "\r" + in);
  if (report.status != mirexa::ReadStatus::Read ||
      report.partial != (odd.nul || odd.shortened || odd.endedEarly || full))
    Fail("wrong report of the read", data, size);
  const auto boxes = client.platform.messageBoxes;
  if (boxes.size() != texts.size()) Fail("unexpected message boxes on reading", data, size);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (boxes[i].text != texts[i] || boxes[i].style != mirexa::MbStop)
      Fail("wrong notice on reading", data, size);

  std::string written;
  for (const std::string& line : expected) written += line + "\r\n";
  if (mirexa::EntryFileBytes(first) != written) Fail("EntryFileBytes differs", data, size);
  if (!mirexa::WriteEntryFile(out, first, client, files) || client.modified)
    Fail("writing the list failed", data, size);
  bool ok = false;
  if (mirexa::fuzz::ReadWholeFile(out, ok) != written || !ok)
    Fail("the written file differs from the list", data, size);

  mirexa::EntryList second;
  const mirexa::ReadReport again = mirexa::ReadEntryFile(out, second, client, files);
  if (Lines(second) != expected) Fail("reading the written file gives another list", data, size);
  // What was written holds no long line and no Ctrl-Z; the NUL bytes of the
  // lines kept stay.
  const bool nul = std::any_of(expected.begin(), expected.end(), [](const std::string& line) {
    return line.find('\0') != std::string::npos;
  });
  const std::size_t notices = nul ? 1 : 0;
  if (client.platform.messageBoxes.size() != boxes.size() + notices || again.partial != nul)
    Fail("message boxes on writing or reading back", data, size);
  return 0;
}
