// "Выход" pressed while the registry scan is walking the machine's keys ends
// the program at once and cleanly, with the scan thread still mid-walk.

#include <gtest/gtest.h>

#include <iostream>

#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using namespace autoclean;

constexpr unsigned kExitLimitMs = 1000;

TEST(ExitDuringScan, EndsWithinASecondWithCodeZeroAndNoCrash) {
  const MachineKeyPadding padding;
  ASSERT_EQ(padding.Problem(), "");
  Cleaner cleaner = StartCleaner();
  ASSERT_TRUE(cleaner.program.Started()) << CleanerExe();
  ASSERT_NE(cleaner.main, nullptr) << "the main window did not appear";
  HWND panel = FindChild(cleaner.main, MainWindow::kPanel1);
  HWND fix = FindChild(cleaner.main, MainWindow::kButton2);
  HWND exit = FindChild(cleaner.main, MainWindow::kButton1);
  ASSERT_TRUE(panel && fix && exit);

  // Well inside the walk of HKLM\SOFTWARE, which takes seconds with the padding.
  const char* machinePass = kScanSteps[2].panel;
  ASSERT_TRUE(WaitUntil([&] { return Text(panel) == machinePass; }, 10000)) << "Panel1 \"" << Text(panel) << "\"";
  Sleep(1000);
  ASSERT_EQ(Text(panel), machinePass) << "the scan was over too soon to be interrupted";
  ASSERT_FALSE(IsWindowEnabled(fix));

  const std::uint64_t pressedAt = NowMs();
  ASSERT_TRUE(ClickButton(exit));
  const std::optional<DWORD> code = cleaner.program.WaitForExit(5000);
  const std::uint64_t took = NowMs() - pressedAt;
  ASSERT_TRUE(code) << "still running 5 s after \"Выход\"";
  EXPECT_LE(took, kExitLimitMs) << "the program took " << took << " ms to end";
  std::cout << "[ exit     ] ended " << took << " ms after \"Выход\"" << std::endl;
  EXPECT_EQ(*code, 0u) << std::hex << "exit code 0x" << *code;

  // A crash would bring up the debugger and its box a moment later.
  Sleep(1500);
  const std::vector<std::string> signs = CrashSigns();
  for (const std::string& sign : signs) ADD_FAILURE() << sign;
}

}  // namespace
}  // namespace wintest
