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

// Keys with a live file reference each, enough for a walk of several seconds.
constexpr char kPadKey[] = "SOFTWARE\\VeltranaExitPad";
constexpr int kPadKeys = 15000;

// The program's own view of HKLM\SOFTWARE is what a booted prefix happens to
// hold: the 32-bit view is a fraction of the 64-bit one, walked in well under
// a second. The padding, written in this program's view (the cleaner's, as
// both are of one build), keeps the machine pass long in either. Removed again
// when it goes.
class MachinePadding {
 public:
  MachinePadding() {
    const std::string live = WindowsFolder() + "regedit.exe";
    for (int i = 0; i < kPadKeys; ++i) {
      if (!SetStringValue(HKEY_LOCAL_MACHINE, std::string(kPadKey) + "\\" + std::to_string(i), "Path", live)) {
        problem_ = "cannot write the padding key " + std::to_string(i);
        return;
      }
    }
  }
  ~MachinePadding() { DeleteKeyTree(HKEY_LOCAL_MACHINE, kPadKey); }
  MachinePadding(const MachinePadding&) = delete;
  MachinePadding& operator=(const MachinePadding&) = delete;

  const std::string& Problem() const { return problem_; }

 private:
  std::string problem_;
};

TEST(ExitDuringScan, EndsWithinASecondWithCodeZeroAndNoCrash) {
  const MachinePadding padding;
  ASSERT_EQ(padding.Problem(), "");
  Cleaner cleaner = StartCleaner();
  ASSERT_TRUE(cleaner.program.Started()) << CleanerExe();
  ASSERT_NE(cleaner.main, nullptr) << "the main window did not appear";
  HWND panel = FindChild(cleaner.main, kIdPanel1);
  HWND fix = FindChild(cleaner.main, kIdButton2);
  HWND exit = FindChild(cleaner.main, kIdButton1);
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
