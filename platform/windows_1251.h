#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The programs hold text in Windows-1251 whatever the machine's code page;
// Windows takes and gives UTF-16. These are the two directions, by the code
// page's own table: every byte has exactly one character (0x98, which the
// table leaves unassigned, is U+0098, as Windows converts it), and a
// character without its own byte has no Windows-1251 form at all. No
// look-alike stands in for it: "é" is not "e", "．" is not ".", nothing
// becomes "?". NULs are characters like any other.

// The UTF-16 code unit of one Windows-1251 byte.
char16_t Utf16Unit(char byte);

// The Windows-1251 byte of one UTF-16 code unit; nullopt when it has none
// (a surrogate never has one).
std::optional<char> Windows1251Byte(char16_t unit);

// `text` in UTF-16, appended to `out` unit by unit. `Char` is any 16-bit
// character type (wchar_t on Windows, char16_t on every platform).
template <class Char>
void AppendUtf16(const std::string& text, std::basic_string<Char>& out) {
  static_assert(sizeof(Char) == 2, "UTF-16 code units");
  out.reserve(out.size() + text.size());
  for (char byte : text) out.push_back(static_cast<Char>(Utf16Unit(byte)));
}

// `length` units of UTF-16 at `text` in Windows-1251 when every one of them
// has its own byte; nullopt otherwise.
template <class Char>
std::optional<std::string> ExactWindows1251(const Char* text, std::size_t length) {
  static_assert(sizeof(Char) == 2, "UTF-16 code units");
  std::string out(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t unit = static_cast<char16_t>(text[i]);
    if (unit < 0x80) {
      out[i] = static_cast<char>(unit);
      continue;
    }
    const std::optional<char> byte = Windows1251Byte(unit);
    if (!byte) return std::nullopt;
    out[i] = *byte;
  }
  return out;
}

// The same with every unit that has no byte written as "?", for text that is
// only shown, never used to name anything.
template <class Char>
std::string ShownWindows1251(const Char* text, std::size_t length) {
  static_assert(sizeof(Char) == 2, "UTF-16 code units");
  std::string out(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    const std::optional<char> byte = Windows1251Byte(static_cast<char16_t>(text[i]));
    out[i] = byte ? *byte : '?';
  }
  return out;
}

// `text` as UTF-16LE bytes: each of its bytes as the two bytes of its
// character, the low one first.
std::string Utf16LeBytes(const std::string& text);

// The text that the UTF-16LE `bytes` hold, when each of their characters has
// its own byte; nullopt otherwise, and for an odd number of bytes.
std::optional<std::string> Windows1251FromUtf16Le(std::string_view bytes);

// `text` as a UTF-16LE text file, which Windows' own programs read the same
// under every code page: the byte-order mark FF FE, then Utf16LeBytes.
std::string Utf16LeFileBytes(const std::string& text);

// The text of a UTF-16LE text file: nullopt without its byte-order mark or
// when the bytes after it are not exactly such a text (Windows1251FromUtf16Le).
std::optional<std::string> Windows1251FromUtf16LeFile(std::string_view bytes);

}  // namespace platform
