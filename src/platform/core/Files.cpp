#include "platform/core/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "platform/core/FileStore.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

std::string Describe(int err) { return std::strerror(err); }

bool Fail(std::string* error, std::string text) {
  Log::Error(text);
  if (error != nullptr) *error = std::move(text);
  return false;
}

// A temporary name that no other writer (another thread or process) will pick.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::string name =
      path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

// The temporaries of the atomic writes now running, so that a clean-up can leave them alone.
std::mutex& TemporariesMutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<std::filesystem::path>& TemporariesInUse() {
  static std::set<std::filesystem::path> names;
  return names;
}

struct TemporaryInUse {
  std::filesystem::path path;
  explicit TemporaryInUse(std::filesystem::path p) : path(std::move(p)) {
    std::lock_guard<std::mutex> lock(TemporariesMutex());
    TemporariesInUse().insert(path);
  }
  ~TemporaryInUse() {
    std::lock_guard<std::mutex> lock(TemporariesMutex());
    TemporariesInUse().erase(path);
  }
};

bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

bool AtomicWriteFile(const std::filesystem::path& path, std::string_view text, std::string* error) {
  if (FileStore* store = ActiveFileStore(path)) return store->Write(path, text);
  const std::string target = path.string();
  if (path.filename().empty()) return Fail(error, "Cannot write file \"" + target + "\": no file name");
  // A crash can leave a temporary file behind, and a process restarted in a container often
  // gets the same id again: a name that is taken is skipped, not an error.
  std::filesystem::path temporary;
  std::optional<TemporaryInUse> inUse;
  int fd = -1;
  for (int attempt = 0; attempt < 10000 && fd < 0; ++attempt) {
    temporary = TemporaryPathFor(path);
    inUse.emplace(temporary);  // before the file exists, so no clean-up can see it unmarked
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    return Fail(error, "Cannot write file \"" + target + "\": cannot create a temporary file: " + Describe(errno));
  }
  std::string step;
  int err = 0;
  if (!WriteAll(fd, text)) {
    step = "cannot write";
    err = errno;
  } else if (::fdatasync(fd) != 0) {
    step = "cannot flush to disk";
    err = errno;
  }
  if (::close(fd) != 0 && step.empty()) {
    step = "cannot close";
    err = errno;
  }
  // The rename would replace a link itself, not its target; the link is kept aside all the same,
  // so whoever put it there can see what became of it.
  if (step.empty() && !SetAsideLink(path)) {
    step = "a symbolic link is in its place";
    err = EEXIST;
  }
  if (step.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
    step = "cannot replace the old file";
    err = errno;
  }
  if (!step.empty()) {
    ::unlink(temporary.c_str());
    return Fail(error, "Cannot write file \"" + target + "\": " + step + ": " + Describe(err));
  }
  // The rename is only durable once the folder entry is on disk. A failure here leaves a good
  // file (the data is written) that might not survive a power cut: worth a warning, not a failure.
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    if (::fsync(dir) != 0 && errno != EINVAL) {
      Log::WarningF("Wrote file \"{}\" but could not flush its folder: {}", target, Describe(errno));
    }
    ::close(dir);
  }
  return true;
}

int OpenRegularFile(const std::filesystem::path& path, int flags, std::string& error) {
  // Non-blocking, so a named pipe or a device put in a file's place cannot stop the game in
  // open() (a pipe with no writer never returns from a blocking open); then only a regular
  // file is used.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    // Opening a pipe for writing with no reader on it fails at once, with this.
    error = err == ENXIO ? "not a regular file: it is a named pipe or a device" : Describe(err);
    errno = err;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = Describe(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode)    ? "it is a folder"
            : S_ISFIFO(info.st_mode) ? "not a regular file: it is a named pipe"
                                     : "not a regular file";
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads and writes of a regular file do not block anyway; clear the flag for clarity.
  const int current = ::fcntl(fd, F_GETFL);
  if (current >= 0) ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
  return fd;
}

bool IsTemporaryInUse(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(TemporariesMutex());
  return TemporariesInUse().count(path) != 0;
}

bool WriteFileInPlace(const std::filesystem::path& path, std::string_view text, std::string* error) {
  if (FileStore* store = ActiveFileStore(path)) return store->Write(path, text);
  const auto fail = [&](const std::string& cause) {
    if (error != nullptr) *error = "Cannot write " + path.string() + ": " + cause;
    return false;
  };
  // Overwritten in place and cut to length, never truncated to zero or renamed over: on ext4 both
  // of those make the kernel flush the data at once, which would cost as much as the flushed
  // original. A copy torn by a crash is not valid JSON and is simply not used.
  std::string refused;
  const int fd = OpenDataFile(path, O_WRONLY | O_CREAT, refused);
  if (fd < 0) return fail(refused);
  bool ok = WriteAll(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
  const int cause = errno;
  ::close(fd);
  return ok || fail(Describe(cause));
}

namespace {

FileReadResult ReadWholeFile(const std::filesystem::path& path, bool dataFile) {
  if (const FileStore* store = ActiveFileStore(path)) return store->Read(path);
  FileReadResult result;
  const std::string name = path.string();
  std::string why;
  errno = 0;
  int fd = dataFile ? OpenDataFile(path, O_RDONLY, why) : OpenRegularFile(path, O_RDONLY, why);
  if (fd < 0) {
    if (errno == ENOENT) {
      result.status = ReadStatus::Missing;
      result.error = "File does not exist: " + name;
      return result;
    }
    result.error = "Cannot read file \"" + name + "\": " + why;
    Log::Error(result.error);
    return result;
  }
  struct stat info {};
  ::fstat(fd, &info);
  if (static_cast<std::size_t>(info.st_size) > kMaxReadFileBytes) {
    result.error = "Cannot read file \"" + name + "\": larger than " + std::to_string(kMaxReadFileBytes) + " bytes";
    ::close(fd);
    Log::Error(result.error);
    return result;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16384];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = "Cannot read file \"" + name + "\": " + Describe(errno);
      ::close(fd);
      Log::Error(result.error);
      return result;
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > kMaxReadFileBytes) {
      result.error = "Cannot read file \"" + name + "\": larger than " + std::to_string(kMaxReadFileBytes) + " bytes";
      ::close(fd);
      Log::Error(result.error);
      return result;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  result.status = ReadStatus::Ok;
  result.text = std::move(text);
  return result;
}

}  // namespace

FileReadResult ReadFileResult(const std::filesystem::path& path) { return ReadWholeFile(path, false); }

FileReadResult ReadDataFileResult(const std::filesystem::path& path) { return ReadWholeFile(path, true); }

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  FileReadResult result = ReadFileResult(path);
  if (result.status != ReadStatus::Ok) return std::nullopt;
  return std::move(result.text);
}

std::optional<std::string> ReadDataFile(const std::filesystem::path& path) {
  FileReadResult result = ReadDataFileResult(path);
  if (result.status != ReadStatus::Ok) return std::nullopt;
  return std::move(result.text);
}

std::string OutputPathProblem(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? std::string() : "cannot look at it: " + Describe(errno);
  }
  if (S_ISREG(info.st_mode)) return std::string();
  const char* kind = S_ISDIR(info.st_mode)    ? "a folder"
                     : S_ISLNK(info.st_mode)  ? "a symbolic link"
                     : S_ISCHR(info.st_mode)  ? "a character device"
                     : S_ISBLK(info.st_mode)  ? "a block device"
                     : S_ISFIFO(info.st_mode) ? "a named pipe"
                     : S_ISSOCK(info.st_mode) ? "a socket"
                                              : "not a regular file";
  return std::string("it exists and is ") + kind + ", not a regular file";
}

bool FileExists(const std::filesystem::path& path) {
  if (const FileStore* store = ActiveFileStore(path)) return store->Exists(path);
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool RemoveFile(const std::filesystem::path& path) {
  if (FileStore* store = ActiveFileStore(path)) return store->Remove(path);
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  Log::ErrorF("Cannot remove file \"{}\": {}", path.string(), Describe(errno));
  return false;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (FileStore* store = ActiveFileStore(from)) return store->Rename(from, to);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  Log::ErrorF("Cannot rename file \"{}\" to \"{}\": {}", from.string(), to.string(), Describe(errno));
  return false;
}

namespace {

// "<name>.<tag>-<UTC time>" beside `path`, with "-2", "-3"... when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& path, std::string_view tag) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.filename().string() + "." + std::string(tag) + "-" + stamp;
  std::filesystem::path aside = path.parent_path() / base;
  for (int n = 2; n < 1000; ++n) {
    std::error_code ec;
    if (FileStore* store = ActiveFileStore(aside);
        store != nullptr ? !store->Exists(aside)
                         : !std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
      break;
    }
    aside = path.parent_path() / (base + "-" + std::to_string(n));
  }
  return aside;
}

}  // namespace

std::optional<std::filesystem::path> SetAsideFile(const std::filesystem::path& path, std::string_view tag) {
  const std::filesystem::path aside = AsideName(path, tag);
  if (!RenameFile(path, aside)) return std::nullopt;
  Log::WarningF("Set aside \"{}\" as \"{}\"", path.string(), aside.string());
  return aside;
}

bool SetAsideLink(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  const std::filesystem::path aside = AsideName(path, "link");
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    Log::ErrorF("\"{}\" is a symbolic link, not a file of the game, and cannot be moved aside: {}", path.string(),
                Describe(errno));
    return false;
  }
  Log::ErrorF(
      "\"{}\" is a symbolic link, not a file of the game; set it aside as \"{}\" (nothing was written through it)",
      path.string(), aside.string());
  return true;
}

int OpenDataFile(const std::filesystem::path& path, int flags, std::string& error) {
  int fd = OpenRegularFile(path, flags | O_NOFOLLOW, error);
  if (fd >= 0 || errno != ELOOP) return fd;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return fd;  // a loop further up
  if (!SetAsideLink(path)) {
    error = "a symbolic link is in its place";
    errno = ELOOP;
    return -1;
  }
  if ((flags & O_CREAT) == 0) {
    error = "no such file (a symbolic link was in its place)";
    errno = ENOENT;
    return -1;
  }
  return OpenRegularFile(path, flags | O_NOFOLLOW, error);
}

std::optional<std::filesystem::path> KeepCopyOfFile(const std::filesystem::path& path, std::string_view tag) {
  FileReadResult original = ReadDataFileResult(path);
  if (original.status != ReadStatus::Ok) return std::nullopt;
  const std::filesystem::path copy = AsideName(path, tag);
  if (!AtomicWriteFile(copy, original.text)) return std::nullopt;
  Log::WarningF("Kept a copy of \"{}\" as \"{}\"", path.string(), copy.string());
  return copy;
}

namespace {

// When this process started (to the second), for telling our own leftovers from our own writes.
const std::time_t kProcessStart = std::time(nullptr);

// The pid in a temporary name "<file>.tmp-<pid>-<n>", or 0 when `name` is not one.
pid_t TemporaryOwner(const std::string& name) {
  const std::size_t mark = name.rfind(".tmp-");
  if (mark == std::string::npos || mark == 0) return 0;
  const std::string rest = name.substr(mark + 5);
  const std::size_t dash = rest.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return 0;
  pid_t pid = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i == dash) continue;
    if (rest[i] < '0' || rest[i] > '9') return 0;
    if (i < dash) {
      if (pid > 100000000) return 0;
      pid = pid * 10 + (rest[i] - '0');
    }
  }
  return pid;
}

}  // namespace

int RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder) {
  if (ActiveFileStore(folder / "-")) return 0;  // a store's writes leave no temporaries
  int removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t pid = TemporaryOwner(name);
    if (pid <= 0) continue;
    if (IsTemporaryInUse(it->path())) continue;  // this process's writer, mid-write
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // A living process's file may be a write in progress (this one's too: a writer thread).
    // Ours from before this process started belong to an earlier run that had the same pid, as
    // a restarted container often does.
    const bool gone = pid == ::getpid() ? info.st_mtime < kProcessStart : (::kill(pid, 0) != 0 && errno == ESRCH);
    if (!gone) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  if (removed > 0)
    Log::WarningF("Removed {} temporary file(s) of unfinished writes in \"{}\"", removed, folder.string());
  return removed;
}

}  // namespace engine
