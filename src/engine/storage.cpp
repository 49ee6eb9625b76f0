#include "engine/storage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace spud {

namespace {

// Flags of open(2) that not every system has. The browser's file system is the page's own,
// shared with no other user: it has no links planted by anybody else, and it need not be asked
// not to follow one.
#if defined(O_NOFOLLOW) && !defined(__EMSCRIPTEN__)
constexpr int kNoFollow = O_NOFOLLOW;
#else
constexpr int kNoFollow = 0;
#endif
#ifdef O_CLOEXEC
constexpr int kCloseOnExec = O_CLOEXEC;
#else
constexpr int kCloseOnExec = 0;
#endif
#ifdef O_NOCTTY
constexpr int kNoTerminal = O_NOCTTY;
#else
constexpr int kNoTerminal = 0;
#endif

std::string SystemError(int e) {
  return std::strerror(e);
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

// Creates `dir` and the missing folders above it, each readable by the user alone; folders
// that are already there are left as they are.
bool MakeFolders(const std::string& dir, std::string& error) {
  struct stat st;
  for (std::size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    // Only what is missing is made (the browser's file system refuses mkdir("/")).
    if (::stat(part.c_str(), &st) == 0) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = SystemError(errno);
      return false;
    }
  }
  if (::stat(dir.c_str(), &st) != 0) {
    error = SystemError(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = SystemError(ENOTDIR);
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

#ifdef __EMSCRIPTEN__

// The page mounts IndexedDB here before main runs (web/pre.js).
std::string UserDataDir() {
  return "/persist/spudworks";
}

void CommitUserData() {
  EM_ASM({
    FS.syncfs(
        false, function(err) {
          if (err) console.error("spudworks: the saved settings could not be stored: " + err);
        });
  });
}

#else

std::string UserDataDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/spudworks";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/spudworks";
  return {};
}

void CommitUserData() {}

#endif

UserFile ReadUserFile(const std::string& path, std::size_t maxBytes) {
  UserFile f;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  Descriptor d(
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | kNoTerminal | kCloseOnExec | kNoFollow));
  if (d.fd < 0) {
    const int e = errno;
    if (e == ENOENT) {
      f.status = UserFileStatus::Missing;
    } else if (e == ELOOP) {  // a symbolic link, refused by O_NOFOLLOW
      f.status = UserFileStatus::NotAFile;
    } else {
      f.status = UserFileStatus::Unreadable;
      f.reason = SystemError(e);
    }
    return f;
  }
  // Checked on the opened descriptor, so that what is read is what was checked.
  struct stat st;
  if (::fstat(d.fd, &st) != 0) {
    f.status = UserFileStatus::Unreadable;
    f.reason = SystemError(errno);
    return f;
  }
  if (!S_ISREG(st.st_mode)) {
    f.status = UserFileStatus::NotAFile;
    return f;
  }
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
    f.status = UserFileStatus::TooLarge;
    return f;
  }
  // One byte more than the bound is asked for, so that a file that grew since fstat is caught.
  std::vector<char> buffer(maxBytes + 1);
  std::size_t have = 0;
  while (have < buffer.size()) {
    const ssize_t n = ::read(d.fd, buffer.data() + have, buffer.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      f.status = UserFileStatus::Unreadable;
      f.reason = SystemError(errno);
      return f;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > maxBytes) {
    f.status = UserFileStatus::TooLarge;
    return f;
  }
  f.status = UserFileStatus::Read;
  f.text.assign(buffer.data(), have);
  return f;
}

bool WriteUserFile(const std::string& path, const std::string& text, std::string& error) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    error = SystemError(EISDIR);
    return false;
  }
  if (!MakeFolders(dir, error)) return false;

  // mkstemp makes a new file (never one already there, nor through a link) of mode 0600.
  std::string temp = dir + "/." + name + ".XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = SystemError(errno);
    return false;
  }
  temp = pattern.data();
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  int e = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  // rename replaces whatever is at `path` (a link included) and follows nothing.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = SystemError(e ? e : EIO);
  }
  return ok;
}

std::string ShortUserPath(const std::string& path) {
  auto inside = [&path](const std::string& dir, std::string& rest) {
    if (dir.empty() || path.size() <= dir.size() + 1 || path.compare(0, dir.size(), dir) != 0 ||
        path[dir.size()] != '/')
      return false;
    rest = path.substr(dir.size() + 1);
    return true;
  };
  std::string rest;
  if (inside(UserDataDir(), rest)) return rest;
  const char* home = std::getenv("HOME");
  if (home && inside(home, rest)) return "~/" + rest;
  return path;
}

}  // namespace spud
