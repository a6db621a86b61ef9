/*
 * Answers the file calls from three maps: directories and files, both keyed by full path, and open
 * descriptors, which hold a path and an offset. A descriptor is not tied to the file itself, so a
 * call on one finds the file again by its path, and a directory rename has to rewrite paths in all
 * three maps. Calls that take a directory descriptor join its path and the name, then go on
 * through the plain calls. A failed call sets errno and returns -1, or false from the listings.
 */
#include "support/memory_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mirexa::test {

namespace {

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

MemoryFileOps::MemoryFileOps() { directories_["/"] = 0755; }

// The slash test keeps out siblings that share a prefix: for "/a/b", the path "/a/b/c" is inside
// but "/a/bcd" is not, since its character 4 is 'c'. The directory itself does not count as
// inside, so callers compare for equality too where they need it.
bool MemoryFileOps::Inside(const std::string& path, const std::string& directory) {
  return path.size() > directory.size() + 1 && path.compare(0, directory.size(), directory) == 0 &&
         path[directory.size()] == '/';
}

void MemoryFileOps::RemoveAll(const std::string& path) {
  std::erase_if(files_, [&](const auto& f) { return f.first == path || Inside(f.first, path); });
  std::erase_if(directories_,
                [&](const auto& d) { return d.first == path || Inside(d.first, path); });
}

// The parent is not checked here, though Open needs it to exist. A path already present keeps its
// inode and gets new bytes and mode, like a file rewritten in place.
void MemoryFileOps::AddFile(const std::string& path, std::string bytes, unsigned mode) {
  File& file = files_[path];
  file.bytes = std::move(bytes);
  file.mode = mode;
  if (file.inode == 0) file.inode = nextInode_++;
  Touch(file);
}

std::string MemoryFileOps::Bytes(const std::string& path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? std::string() : it->second.bytes;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string MemoryFileOps::Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Has to run before open_[fd], because the map's operator[] would add an entry for an unknown
// number and so make it look open.
bool MemoryFileOps::Known(int fd) {
  if (open_.contains(fd)) return true;
  errno = EBADF;
  return false;
}

// Null for an unknown descriptor, a directory, or a path that no longer has a file. It leaves
// errno alone, so each caller picks the error that suits it.
MemoryFileOps::File* MemoryFileOps::FileOf(int fd) {
  const auto it = open_.find(fd);
  if (it == open_.end() || it->second.directory) return nullptr;
  const auto file = files_.find(it->second.path);
  return file == files_.end() ? nullptr : &file->second;
}

int MemoryFileOps::Open(const char* path, int flags, unsigned mode) {
  const std::string name(path);
  const int access = flags & O_ACCMODE;
  if (directories_.contains(name)) {
    // A directory opens for reading only; that descriptor then serves the calls ending in At.
    if (access != O_RDONLY) return Fail(EISDIR);
    // Numbers only go up and are not reused after Close, so a stale descriptor keeps failing with
    // EBADF instead of reaching another file.
    open_[nextFd_] = {name, true, false, 0};
    return nextFd_++;
  }
  if (!directories_.contains(Parent(name))) return Fail(ENOENT);
  auto it = files_.find(name);
  if (it == files_.end()) {
    if ((flags & O_CREAT) == 0) return Fail(ENOENT);
    // The mode counts only for a new file; an existing one keeps its own.
    AddFile(name, {}, mode & 07777);
    it = files_.find(name);
  } else if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
    return Fail(EEXIST);
  }
  // O_TRUNC on a read-only open leaves the bytes as they are.
  if ((flags & O_TRUNC) != 0 && access != O_RDONLY) {
    it->second.bytes.clear();
    Touch(it->second);
  }
  open_[nextFd_] = {name, false, access != O_RDONLY, 0};
  return nextFd_++;
}

long MemoryFileOps::Write(int fd, const void* data, unsigned long count) {
  if (!Known(fd)) return -1;
  OpenFile& handle = open_[fd];
  File* file = FileOf(fd);
  if (file == nullptr || !handle.writable) return Fail(EBADF);
  // An offset beyond the end leaves a gap of zeros: writing 3 bytes at offset 10 of a 4-byte file
  // resizes it to 13, with bytes 4 to 9 zero.
  if (file->bytes.size() < handle.offset + count) file->bytes.resize(handle.offset + count);
  std::memcpy(file->bytes.data() + handle.offset, data, count);
  handle.offset += count;
  Touch(*file);
  return static_cast<long>(count);
}

long MemoryFileOps::Read(int fd, void* data, unsigned long count) {
  if (!Known(fd)) return -1;
  OpenFile& handle = open_[fd];
  if (handle.directory) return Fail(EISDIR);
  File* file = FileOf(fd);
  if (file == nullptr) return 0;  // unlinked while open: nothing more to read here
  if (handle.offset >= file->bytes.size()) return 0;
  // Takes what is left when less than asked: at offset 8 of a 10-byte file, a count of 4096 gives
  // 2 bytes, and the next read gives 0 for the end.
  const std::size_t n = std::min<std::size_t>(count, file->bytes.size() - handle.offset);
  std::memcpy(data, file->bytes.data() + handle.offset, n);
  handle.offset += n;
  return static_cast<long>(n);
}

int MemoryFileOps::Fchmod(int fd, unsigned mode) {
  File* file = FileOf(fd);
  if (file == nullptr) return Fail(EBADF);
  file->mode = mode & 07777;
  return 0;
}

// Only grows the file: offset 4 and length 3 leave 10 bytes alone, while length 20 extends them to
// 24 with zeros.
int MemoryFileOps::Fallocate(int fd, long offset, long length) {
  File* file = FileOf(fd);
  if (file == nullptr) return Fail(EBADF);
  const auto end = static_cast<std::size_t>(offset + length);
  if (file->bytes.size() < end) file->bytes.resize(end);
  return 0;
}

int MemoryFileOps::Ftruncate(int fd, long length) {
  File* file = FileOf(fd);
  if (file == nullptr || length < 0) return Fail(EINVAL);
  file->bytes.resize(static_cast<std::size_t>(length));
  Touch(*file);
  return 0;
}

int MemoryFileOps::Close(int fd) {
  if (!Known(fd)) return -1;
  open_.erase(fd);
  return 0;
}

int MemoryFileOps::Fstat(int fd, struct ::stat* info) {
  if (!Known(fd)) return -1;
  return Stat(open_[fd].path.c_str(), info);
}

long MemoryFileOps::Lseek(int fd, long offset, int whence) {
  if (!Known(fd)) return -1;
  OpenFile& handle = open_[fd];
  const File* file = FileOf(fd);
  const long size = file == nullptr ? 0 : static_cast<long>(file->bytes.size());
  // A directory has size 0 here. With 10 bytes, SEEK_END and -4 give 6; -11 would give -1, which
  // fails and leaves the offset where it was. Positions past the end are allowed.
  const long base = whence == SEEK_SET   ? 0
                    : whence == SEEK_CUR ? static_cast<long>(handle.offset)
                                         : size;
  if (base + offset < 0) return Fail(EINVAL);
  handle.offset = static_cast<std::size_t>(base + offset);
  return static_cast<long>(handle.offset);
}

int MemoryFileOps::Rename(const char* from, const char* to) {
  const std::string source(from);
  const std::string target(to);
  if (!directories_.contains(Parent(target))) return Fail(ENOENT);
  if (directories_.contains(source)) {
    // A directory takes what it holds along; it cannot go inside itself,
    // nor over a file or a directory that holds something.
    if (source == target) return 0;
    // Moving "/a" to "/a/b" would leave the tree without a place to hang from.
    if (Inside(target, source)) return Fail(EINVAL);
    if (files_.contains(target)) return Fail(ENOTDIR);
    if (std::any_of(files_.begin(), files_.end(),
                    [&](const auto& f) { return Inside(f.first, target); }) ||
        std::any_of(directories_.begin(), directories_.end(),
                    [&](const auto& d) { return Inside(d.first, target); }))
      return Fail(ENOTEMPTY);
    // Left in, the old entry could overwrite the moved one in the rebuilt map, and the target
    // would keep the old permission bits.
    directories_.erase(target);  // an empty one is replaced
    // Swaps the leading source for the target: with "/a/x" going to "/b", "/a/x/f" becomes "/b"
    // plus "/f".
    const auto moved = [&](const std::string& path) {
      return path == source ? target : target + path.substr(source.size());
    };
    // The keys of a map cannot be changed in place, so both maps are built anew and swapped in
    // once complete.
    std::map<std::string, File> files;
    for (auto& [path, file] : files_)
      files[path == source || Inside(path, source) ? moved(path) : path] = std::move(file);
    std::map<std::string, unsigned> directories;
    for (const auto& [path, mode] : directories_)
      directories[path == source || Inside(path, source) ? moved(path) : path] = mode;
    files_ = std::move(files);
    directories_ = std::move(directories);
    // Open descriptors follow the move; otherwise they would look for their files under the old
    // path.
    for (auto& [fd, handle] : open_)
      if (handle.path == source || Inside(handle.path, source)) handle.path = moved(handle.path);
    return 0;
  }
  const auto it = files_.find(source);
  if (it == files_.end()) return Fail(ENOENT);
  if (directories_.contains(target)) return Fail(EISDIR);
  // Taken out before the erase, which destroys the entry. The file keeps its mode and inode under
  // the new name and replaces a target file whole, as when a finished temporary file is renamed
  // over a document.
  File moved = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(moved);
  return 0;
}

int MemoryFileOps::Unlink(const char* path) {
  if (directories_.contains(path)) return Fail(EISDIR);
  return files_.erase(path) == 1 ? 0 : Fail(ENOENT);
}

int MemoryFileOps::Stat(const char* path, struct ::stat* info) {
  *info = {};
  // The cleared structure leaves owner and group at 0, which matches ThisUser, and a directory's
  // inode at 0.
  info->st_dev = 1;
  info->st_nlink = 1;
  if (const auto dir = directories_.find(path); dir != directories_.end()) {
    info->st_mode = S_IFDIR | dir->second;
    return 0;
  }
  const auto it = files_.find(path);
  if (it == files_.end()) return Fail(ENOENT);
  info->st_mode = S_IFREG | it->second.mode;
  info->st_size = static_cast<off_t>(it->second.bytes.size());
  info->st_ino = it->second.inode;
  // One tick of the change clock shows as one second, so two changes made through Touch never
  // share a time.
  info->st_mtim.tv_sec = it->second.modified;
  info->st_ctim.tv_sec = it->second.modified;
  return 0;
}

long MemoryFileOps::Readlink(const char* path, char*, unsigned long) {
  // With no links here, a path that exists gets EINVAL, the usual answer for something that is not
  // a link.
  return Fail(directories_.contains(path) || files_.contains(path) ? EINVAL : ENOENT);
}

int MemoryFileOps::Mkdir(const char* path, unsigned mode) {
  if (directories_.contains(path) || files_.contains(path)) return Fail(EEXIST);
  if (!directories_.contains(Parent(path))) return Fail(ENOENT);
  directories_[path] = mode & 07777;
  return 0;
}

bool MemoryFileOps::ListDirectory(const char* path, std::vector<std::string>& names) {
  const std::string dir(path);
  if (!directories_.contains(dir)) {
    errno = ENOENT;
    return false;
  }
  // The root already ends in a slash; adding one would give "//", which matches no path.
  const std::string prefix = dir == "/" ? dir : dir + "/";
  // Keeps direct children only: listing "/a" takes "b" from "/a/b" but skips "/a/b/c", whose rest
  // "b/c" has a slash. The size test also drops the root from its own listing.
  auto child = [&](const std::string& name) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return;
    const std::string rest = name.substr(prefix.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  };
  // Names are appended to what the caller passed, files before directories, so the list as a whole
  // is not sorted.
  for (const auto& [name, file] : files_) child(name);
  for (const auto& [name, mode] : directories_) child(name);
  return true;
}

// A name inside an open directory is the directory's path and the name.
int MemoryFileOps::OpenAt(int directory, const char* name, int flags, unsigned mode) {
  if (!Known(directory)) return -1;
  if (!open_[directory].directory) return Fail(ENOTDIR);
  // The root adds nothing, so a name in it becomes "/x" and not "//x", which would be a different
  // key.
  const std::string& dir = open_[directory].path;
  return Open(((dir == "/" ? "" : dir) + "/" + name).c_str(), flags, mode);
}

// Ends in Unlink, so a directory is refused with EISDIR here as well.
int MemoryFileOps::UnlinkAt(int directory, const char* name) {
  if (!Known(directory)) return -1;
  if (!open_[directory].directory) return Fail(ENOTDIR);
  const std::string& dir = open_[directory].path;
  return Unlink(((dir == "/" ? "" : dir) + "/" + name).c_str());
}

// Both descriptors are checked before anything moves; they may be the same one.
int MemoryFileOps::RenameAt(int fromDirectory, const char* from, int toDirectory, const char* to) {
  if (!Known(fromDirectory) || !Known(toDirectory)) return -1;
  if (!open_[fromDirectory].directory || !open_[toDirectory].directory) return Fail(ENOTDIR);
  const std::string& fromDir = open_[fromDirectory].path;
  const std::string& toDir = open_[toDirectory].path;
  return Rename(((fromDir == "/" ? "" : fromDir) + "/" + from).c_str(),
                ((toDir == "/" ? "" : toDir) + "/" + to).c_str());
}

bool MemoryFileOps::ListDirectoryAt(int directory, std::vector<std::string>& names) {
  if (!Known(directory)) return false;
  if (!open_[directory].directory) {
    errno = ENOTDIR;
    return false;
  }
  return ListDirectory(open_[directory].path.c_str(), names);
}

}  // namespace mirexa::test
