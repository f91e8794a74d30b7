// The program's own text helpers against what Windows does with the same text.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/text.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"
#include "platform/windows_1251.h"

namespace wintest {
namespace {

// Copy names in the restore folder must clash exactly when Windows says they
// do: every byte's character lowered by Windows, whatever the machine's code
// page, is the byte Cp1251Lower gives (what CharLowerBuffA gives under 1251).
TEST(Cp1251Lower, LowersEveryByteAsWindowsLowersItsCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    wchar_t unit = static_cast<wchar_t>(platform::Utf16Unit(static_cast<char>(byte)));
    ::CharLowerBuffW(&unit, 1);
    const std::optional<char> lowered = platform::Windows1251Byte(static_cast<char16_t>(unit));
    ASSERT_TRUE(lowered) << "byte 0x" << std::hex << byte << " lowers to a character Windows-1251 lacks";
    EXPECT_EQ(platform::Cp1251Lower(std::string(1, static_cast<char>(byte))), std::string(1, *lowered))
        << "byte 0x" << std::hex << byte;
  }
}

}  // namespace
}  // namespace wintest
