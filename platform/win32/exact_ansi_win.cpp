#include "platform/win32/exact_ansi_win.h"

#include <climits>

#include "platform/win32/windows.h"

namespace platform {

std::optional<std::string> ExactAnsi(const wchar_t* text, std::size_t length) {
  if (length == 0) return std::string();
  // Most names are ASCII, which every ANSI code page holds as itself.
  std::string ascii(length, '\0');
  std::size_t i = 0;
  for (; i < length && text[i] < 0x80; ++i) ascii[i] = static_cast<char>(text[i]);
  if (i == length) return ascii;
  if (length > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int wideLength = static_cast<int>(length);
  BOOL usedDefault = FALSE;
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, wideLength, nullptr, 0, nullptr,
                                         &usedDefault);
  if (size <= 0 || usedDefault) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  usedDefault = FALSE;
  if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, wideLength, &ansi[0], size, nullptr, &usedDefault) !=
          size ||
      usedDefault) {
    return std::nullopt;
  }
  // WC_NO_BEST_FIT_CHARS keeps look-alikes out only where the code page's
  // table marks them; converting back shows any that slipped through.
  std::wstring back(length, L'\0');
  if (::MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, &back[0], wideLength) != wideLength ||
      back.compare(0, length, text, length) != 0) {
    return std::nullopt;
  }
  return ansi;
}

std::optional<std::string> ExactAnsi(const std::wstring& text) {
  return ExactAnsi(text.data(), text.size());
}

}  // namespace platform
