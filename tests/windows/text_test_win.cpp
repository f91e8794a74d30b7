// The program's own text helpers against what Windows does with the same bytes.

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"

namespace wintest {
namespace {

// Copy names in the restore folder must clash exactly when Windows says they
// do: each byte's character lowered by Windows, whatever the machine's code page.
TEST(Cp1251Lower, LowersEveryByteAsWindowsLowersItsCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    std::wstring windows = platform::Wide(text);
    ::CharLowerBuffW(&windows[0], static_cast<DWORD>(windows.size()));
    EXPECT_EQ(platform::Cp1251Lower(text), platform::ExactText(windows)) << "byte 0x" << std::hex << byte;
  }
}

}  // namespace
}  // namespace wintest
