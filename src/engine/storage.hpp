// Where the game keeps what must survive a restart (the ads answer, settings): a folder of the
// user's own. On the desktop it is $XDG_DATA_HOME/spudworks (or ~/.local/share/spudworks); in
// the browser it is a folder of the page's file system backed by the page's IndexedDB, loaded
// before the game's first frame.
//
// The files there are small and the game reads them at launch, so they are read and written
// with care: only a regular file of bounded size is read, without ever blocking (a FIFO or a
// folder in a file's place is reported, not waited on), and a file is replaced as a whole
// through a new file of a unique name beside it, readable by the user alone.
#pragma once

#include <cstddef>
#include <string>

namespace spud {

// The folder for the user's data; empty when the system names none (no HOME).
std::string UserDataDir();

// Makes what was written under UserDataDir() survive the end of the program: the browser copies
// it into IndexedDB; the desktop's files already are durable.
void CommitUserData();

// What ReadUserFile found at a path.
enum class UserFileStatus {
  Read,        // a regular file within the bound: `text` holds it
  Missing,     // nothing there (nor, perhaps, its folder)
  NotAFile,    // a folder, a FIFO, a device, a socket, or (on the desktop) a symbolic link
  TooLarge,    // a regular file of more than the bound
  Unreadable,  // there, but it cannot be opened or read: `reason` says why
};

struct UserFile {
  UserFileStatus status = UserFileStatus::Missing;
  std::string text;
  std::string reason;  // the system's words, for Unreadable
};

// Reads the file at `path` if it is a regular file of at most `maxBytes` bytes. Never blocks,
// and on the desktop does not follow a symbolic link in the file's own place.
UserFile ReadUserFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at `path` with `text`: creates the missing folders above it (mode 0700),
// writes a new file of a unique name in the same folder (mode 0600) and renames it over `path`,
// so that a run ending half-way leaves the old file whole and a link planted anywhere near is
// never written through. On failure nothing is left behind and `error` has the system's words.
bool WriteUserFile(const std::string& path, const std::string& text, std::string& error);

// `path` as a log line shows it, without the user's home: relative to UserDataDir() when inside
// it, "~/..." when inside the home folder, else as given.
std::string ShortUserPath(const std::string& path);

}  // namespace spud
