// The program's own text helpers against what Windows does with the same bytes.

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "platform/win32/windows.h"

namespace wintest {
namespace {

// Copy names in the restore folder must clash exactly when Windows says they do.
TEST(Cp1251Lower, LowersEveryByteAsCharLowerBuffADoesForCodePage1251) {
  ASSERT_EQ(::GetACP(), 1251u) << "the comparison holds for the Cyrillic code page";
  for (int byte = 0; byte < 256; ++byte) {
    char windows[] = {static_cast<char>(byte), '\0'};
    ::CharLowerBuffA(windows, 1);
    EXPECT_EQ(platform::Cp1251Lower(std::string(1, static_cast<char>(byte))), std::string(windows, 1))
        << "byte 0x" << std::hex << byte;
  }
}

}  // namespace
}  // namespace wintest
