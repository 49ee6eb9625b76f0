/*
 * Reads a file chunk by chunk into a local string and hands it over only once the whole read
 * succeeded.
 */
#include "engine/file_bytes.hpp"

#include <algorithm>
#include <cstdio>
#include <new>

namespace spud {

FileBytes ReadFileBytes(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return FileBytes::CannotOpen;
  FileBytes result = FileBytes::Read;
  std::string data;
  try {
    char chunk[8192];
    for (;;) {
      // Never more than one byte past the bound (written so that no sum can overflow).
      const std::size_t want = std::min(sizeof chunk - 1, maxBytes - data.size()) + 1;
      const std::size_t got = std::fread(chunk, 1, want, file);
      data.append(chunk, got);
      // A file of exactly maxBytes passes; the one extra byte asked for lands here if it exists.
      if (data.size() > maxBytes) {
        result = FileBytes::TooLarge;
        break;
      }
      // A short read means end of file or an error, and only ferror tells them apart.
      if (got < want) {
        if (std::ferror(file)) result = FileBytes::Failed;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    result = FileBytes::Failed;
  }
  std::fclose(file);
  if (result == FileBytes::Read) bytes = std::move(data);
  return result;
}

}  // namespace spud
