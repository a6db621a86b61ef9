// The packed line set of an edit.
#include "entry/line_batch.h"

#include <algorithm>

#include "entry/entry_line.h"
#include "entry/short_copy.h"

namespace mirexa {

LineBatch::LineBatch(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) Add(line);
}

// While ordered_ holds, the last line is the greatest, so comparing with it alone is enough: an
// equal line is dropped and a smaller one clears ordered_. From then on lines are appended
// unchecked, repeats included, until Sort.
void LineBatch::Add(std::string_view line) {
  // The length is stored in a single byte, so no more than 255 bytes can be kept.
  line = line.substr(0, std::min<std::size_t>(line.size(), MaxLineLength));
  if (ordered_ && !offsets_.empty()) {
    const int c = CompareLines(Raw(offsets_.back()), line);
    if (c == 0) return;
    if (c > 0) ordered_ = false;
  }
  offsets_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  bytes_ += static_cast<char>(line.size());
  bytes_ += line;
}

// Measures first so that bytes_ is resized once, then writes each line at its place. ordered_ is
// left as it was: if an earlier Add cleared it, the next read still sorts everything.
void LineBatch::AddAscending(std::span<const std::string_view> lines) {
  const auto cut = [](std::string_view line) {
    return std::min<std::size_t>(line.size(), MaxLineLength);
  };
  std::size_t total = 0;
  for (std::string_view line : lines) total += cut(line) + 1;
  std::size_t at = bytes_.size();
  bytes_.resize(at + total);
  offsets_.reserve(offsets_.size() + lines.size());
  for (std::string_view line : lines) {
    const std::size_t size = cut(line);
    offsets_.push_back(static_cast<std::uint32_t>(at));
    bytes_[at] = static_cast<char>(size);
    CopyShort(bytes_.data() + at + 1, line.data(), size);
    at += size + 1;
  }
}

void LineBatch::AddPackedAscending(std::string_view packed) {
  const std::size_t base = bytes_.size();
  bytes_.append(packed);
  // Steps from length byte to length byte: "ab" and "c" packed are 2 a b 1 c, which gives the
  // offsets base + 0 and base + 3. Without the unsigned cast, lengths above 127 would turn
  // negative where char is signed.
  for (std::size_t at = 0; at < packed.size(); at += static_cast<unsigned char>(packed[at]) + 1U)
    offsets_.push_back(static_cast<std::uint32_t>(base + at));
}

void LineBatch::AddInOrder(std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), MaxLineLength));
  offsets_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  bytes_ += static_cast<char>(line.size());
  bytes_ += line;
}

void LineBatch::Reserve(std::size_t lines, std::size_t bytes) {
  offsets_.reserve(offsets_.size() + lines);
  // One more byte for each line holds its length.
  bytes_.reserve(bytes_.size() + bytes + lines);
}

void LineBatch::Sort() const {
  std::sort(offsets_.begin(), offsets_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return CompareLines(Raw(a), Raw(b)) < 0; });
  std::string packed;
  packed.reserve(bytes_.size());
  std::vector<std::uint32_t> offsets;
  offsets.reserve(offsets_.size());
  std::string_view previous;
  for (std::uint32_t offset : offsets_) {
    const std::string_view line = Raw(offset);
    // previous starts out empty and would equal a genuine empty line, so the first line is kept
    // without that test.
    if (!offsets.empty() && previous == line) continue;
    previous = line;
    offsets.push_back(static_cast<std::uint32_t>(packed.size()));
    packed += static_cast<char>(line.size());
    packed += line;
  }
  // Raw() above read the old bytes; swap only once every line is copied.
  bytes_.swap(packed);
  offsets_.swap(offsets);
  ordered_ = true;
}

bool LineBatch::Contains(std::string_view line) const {
  Normalize();
  const auto at = std::lower_bound(offsets_.begin(), offsets_.end(), line,
                                   [this](std::uint32_t offset, std::string_view l) {
                                     return CompareLines(Raw(offset), l) < 0;
                                   });
  return at != offsets_.end() && Raw(*at) == line;
}

std::size_t LineBatch::ByteSize() const {
  return bytes_.capacity() + offsets_.capacity() * sizeof(std::uint32_t);
}

// The views point into bytes_, so they hold only until the batch is changed.
std::vector<std::string_view> LineBatch::Lines() const {
  Normalize();
  std::vector<std::string_view> lines;
  lines.reserve(offsets_.size());
  for (std::uint32_t offset : offsets_) lines.push_back(Raw(offset));
  return lines;
}

// Adds up the size first so that out grows once: "ab" and "c" with a two-byte end take 3 + 4 = 7
// bytes. Growing may move the bytes of out, so end must not point into them.
void LineBatch::AppendLines(std::string& out, std::string_view end) const {
  Normalize();
  std::size_t size = 0;
  for (std::uint32_t offset : offsets_) size += static_cast<unsigned char>(bytes_[offset]);
  size += offsets_.size() * end.size();
  std::size_t at = out.size();
  out.resize(at + size);
  for (std::uint32_t offset : offsets_) {
    const std::string_view line = Raw(offset);
    CopyShort(out.data() + at, line.data(), line.size());
    at += line.size();
    CopyShort(out.data() + at, end.data(), end.size());
    at += end.size();
  }
}

}  // namespace mirexa
