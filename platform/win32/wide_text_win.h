#pragma once

#include <cstddef>
#include <cwchar>
#include <optional>
#include <string>

#include "platform/windows_1251.h"

namespace platform {

// The one place where the programs' Windows-1251 text meets the UTF-16 of the
// W entry points. Every call that hands Windows text converts it with Wide;
// every text Windows hands back is taken with ExactText when it names or
// selects anything (a file, a key, a value, a path) and with ShownText when it
// is only shown. The machine's own code page plays no part.

// `text` in UTF-16; every byte has its character, so nothing is lost.
inline std::wstring Wide(const std::string& text) {
  std::wstring wide;
  AppendUtf16(text, wide);
  return wide;
}

// `length` characters at `text` in Windows-1251, or nullopt when any of them
// has no Windows-1251 form: such a text cannot be looked at, since no text the
// program could hold names it.
inline std::optional<std::string> ExactText(const wchar_t* text, std::size_t length) {
  return ExactWindows1251(text, length);
}
inline std::optional<std::string> ExactText(const std::wstring& text) {
  return ExactWindows1251(text.data(), text.size());
}
// The same up to the first NUL.
inline std::optional<std::string> ExactText(const wchar_t* text) {
  return ExactWindows1251(text, std::wcslen(text));
}

// `text` as far as Windows-1251 holds it, "?" for each character it lacks:
// for what is shown to the user or written to a log, never for a name to use.
inline std::string ShownText(const wchar_t* text, std::size_t length) {
  return ShownWindows1251(text, length);
}
inline std::string ShownText(const std::wstring& text) {
  return ShownWindows1251(text.data(), text.size());
}

}  // namespace platform
