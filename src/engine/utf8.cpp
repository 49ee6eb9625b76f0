#include "engine/utf8.hpp"

namespace spud {

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = byte(i);
    // The lead byte gives the count of continuation bytes and the smallest value that needs
    // that many (anything below is an overlong form).
    std::size_t extra = 0;
    char32_t c = 0, least = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
      least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
      least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
      least = 0x10000;
    } else {
      out.push_back(kReplacementCharacter);  // a continuation byte, or no UTF-8 lead at all
      ++i;
      continue;
    }
    bool whole = i + extra < text.size();
    for (std::size_t k = 1; whole && k <= extra; ++k) {
      const unsigned char next = byte(i + k);
      if ((next & 0xC0) != 0x80) whole = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!whole || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    i += extra + 1;
    if (c != 0xFEFF && c != 0xFFFE) out.push_back(c);
  }
  return out;
}

}  // namespace spud
