/*
 * Turns the bytes of file names into text that can be shown, and finds the bytes again for a shown
 * path. Decoding goes character by character and puts a replacement character for each byte that
 * fits none. The way back rebuilds the path from left to right, since a folder can be listed only
 * once its own real bytes are known, and it decodes the folder's entries to compare them with the
 * shown part.
 */
#include "system/file_name_text.h"

#include <sys/stat.h>

#include <vector>

#include "platform/file_ops.h"

namespace mirexa {

namespace {

// U+FFFD is itself valid UTF-8, so a real name may contain it; that is why ShownPathBytes first
// looks for the part exactly as written.
constexpr std::string_view Replacement = "\xef\xbf\xbd";
constexpr std::string_view ByteOrderMark = "\xef\xbb\xbf";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 character at the start of `bytes`, or 0.
std::size_t CharacterLength(std::string_view bytes) {
  // `bytes` must not be empty; the loop in ShownFileName sees to that.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0xC2) return 0;  // a continuation byte, or the overlong 0xC0 and 0xC1
  if (lead < 0xE0) {
    length = 2;
    c = lead & 0x1F;
    least = 0x80;
  } else if (lead < 0xF0) {
    length = 3;
    c = lead & 0x0F;
    least = 0x800;
  } else if (lead < 0xF5) {
    length = 4;
    c = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(next)) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // `least` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. C3 A9 gives 0xE9, at least
  // 0x80, and passes with length 2.
  if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

// The last part of a path: what follows its last separator.
std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder that a path so far (empty or ending in '/') names.
std::string FolderOf(const std::string& pathSoFar) {
  if (pathSoFar.empty()) return ".";
  if (pathSoFar == "/") return pathSoFar;
  return pathSoFar.substr(0, pathSoFar.size() - 1);
}

}  // namespace

std::string ShownFileName(std::string_view bytes) {
  if (bytes.starts_with(ByteOrderMark)) bytes.remove_prefix(ByteOrderMark.size());
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t length = CharacterLength(bytes);
    if (length == 0) {
      text += Replacement;
      // Only one byte is dropped, so E2 82 41 shows as two replacement characters and then "A".
      bytes.remove_prefix(1);
    } else {
      text += bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  return text;
}

std::string ShownPathBytes(std::string_view shown, std::string_view preset, FileOps& files) {
  if (shown.find(Replacement) == std::string_view::npos) return std::string(shown);
  const std::string_view fromName = LastPart(preset);
  std::string bytes;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = shown.find('/', start);
    const bool last = slash == std::string_view::npos;
    const std::string_view part =
        shown.substr(start, last ? std::string_view::npos : slash - start);
    std::string own(part);
    if (part.find(Replacement) != std::string_view::npos) {
      // Which entries of the folder so far are there, and which show as `part`.
      std::vector<std::string> entries;
      const bool listed = files.ListDirectory(FolderOf(bytes).c_str(), entries);
      bool exists = false;
      std::vector<std::string> shownSo;
      for (const std::string& entry : entries) {
        if (entry == own) exists = true;
        if (ShownFileName(entry) == part) shownSo.push_back(entry);
      }
      struct ::stat info {};
      // A folder that can't be listed may still answer for a single name, so the part is asked for
      // directly.
      if (!listed) exists = files.Stat((bytes + own).c_str(), &info) == 0;
      // An exact name wins over the preset, and the preset over a single look-alike. Two
      // look-alikes leave the part as it stands.
      if (!exists) {
        if (last && !fromName.empty() && ShownFileName(fromName) == part)
          own = std::string(fromName);
        else if (shownSo.size() == 1)
          own = shownSo.front();
      }
    }
    // For an absolute path the first part is empty, so `bytes` becomes "/" and FolderOf keeps it
    // as the root.
    bytes += own;
    if (last) break;
    bytes += '/';
    start = slash + 1;
  }
  return bytes;
}

}  // namespace mirexa
