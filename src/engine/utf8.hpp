// The characters of a UTF-8 text.
#pragma once

#include <string_view>
#include <vector>

namespace spud {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The characters of the UTF-8 text `text`. Each byte that does not begin a well-formed
// sequence (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a
// value past U+10FFFF) becomes one U+FFFD, and decoding goes on at the next byte; byte order
// marks are left out.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace spud
