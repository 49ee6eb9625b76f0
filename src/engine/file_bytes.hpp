// Reading a whole file into memory with C stdio. The game reads its asset files this way and
// not through file streams: a stream sets up its locale and buffers the first time one is made,
// and in the browser that is code compiled and run before the first picture for nothing.
#pragma once

#include <cstddef>
#include <string>

namespace spud {

enum class FileBytes {
  Read,        // `bytes` holds the whole file
  CannotOpen,  // missing, or not to be opened for reading (a folder, where the system says so)
  TooLarge,    // more than the bound allows
  Failed,      // opened, but reading failed (a folder elsewhere, an I/O error, no memory)
};

// Reads the file at `path` into `bytes` if it holds at most `maxBytes` bytes; reads no more than
// one byte past the bound to tell. Never throws; on anything but Read `bytes` is unchanged.
FileBytes ReadFileBytes(const std::string& path, std::size_t maxBytes, std::string& bytes);

}  // namespace spud
