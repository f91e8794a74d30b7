#include <gtest/gtest.h>

#include "platform/win32/windows.h"
#include "tests/windows/harness_win.h"

namespace {

// Every suite runs under the system code page and at the screen DPI its
// script asked for: a locale or DPI that did not take would otherwise pass as
// the Russian one at 96 DPI, or fail far from the cause.
class CodePageOfTheRun : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(::GetACP(), wintest::ExpectedCodePage())
        << "the system code page is not the one this run was started for (VELTRANA_EXPECT_ACP)";
    ASSERT_EQ(wintest::ScreenDpi(), wintest::ExpectedDpi())
        << "the screen's DPI is not the one this run was started for (VELTRANA_EXPECT_DPI)";
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new CodePageOfTheRun);
  return RUN_ALL_TESTS();
}
