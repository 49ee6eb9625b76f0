// What the fuzz targets share: a folder of their own for the files that the readers take.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace spud::fuzz {

// A fresh folder under $TMPDIR (else /tmp), made at the first input and removed with all in it
// when the program ends. Each input replaces the previous one's file, so a run leaves nothing.
class TempFolder {
 public:
  static TempFolder& Get() {
    static TempFolder folder;
    return folder;
  }

  // Writes the input to the file `name` in the folder and returns its path.
  std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = path_ + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();  // the reader would not see this input
    return path;
  }

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

 private:
  TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spud_fuzz_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) std::abort();
    path_ = name.data();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  std::string path_;
};

}  // namespace spud::fuzz
