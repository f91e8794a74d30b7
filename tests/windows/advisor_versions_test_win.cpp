// The OS row against every Windows version Wine can pretend to be: the
// version the prefix asks for reaches the version probe of a newly started
// advisor, whose report names it.

#include <gtest/gtest.h>

#include "advisor/report_window.h"
#include "platform/win32/unique_handle.h"
#include "tests/windows/advisor_program_win.h"
#include "tests/windows/scan_run_win.h"

namespace wintest {
namespace {

bool AskWineFor(const char* version) {
  platform::UniqueKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine", 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.receive(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExA(key.get(), "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                        static_cast<DWORD>(strlen(version) + 1)) == ERROR_SUCCESS;
}

TEST(AdvisorOsVersions, TheOsRowNamesTheVersionThePrefixAsksFor) {
  struct Case {
    const char* wine;
    const char* name;
  };
  // Windows 10 answers the version query as Windows 8 (6.2) to a program
  // that declares no later system than Windows 7: not one the advisor knows.
  const Case cases[] = {
      {"win95", "Windows 95"},
      {"win98", "Windows 98"},
      {"winme", "Windows ME"},
      {"nt40", "Windows NT 4"},
      {"win2k", "Windows 2000"},
      {"winxp", "Windows XP"},
      {"winxp64", "Windows XP64/Server 2003"},
      {"vista", "Windows Vista"},
      {"win7", "Windows 7"},
      {"win10", "НЕИЗВЕСТНАЯ ОС"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(AskWineFor(c.wine)) << c.wine;
    Advisor advisor = StartAdvisor();
    ASSERT_TRUE(advisor.welcome) << c.wine;
    ASSERT_TRUE(PressNext(advisor)) << c.wine;
    HWND osName = FindChild(advisor.report, advisor::ReportWindow::kLabel3);
    EXPECT_TRUE(WaitUntil([&] { return Text(osName) != "Нет данных"; }, 20000)) << c.wine;
    EXPECT_EQ(Text(osName), c.name) << c.wine;
    const std::string wine = c.wine;
    if (wine == "winxp64" || wine == "win2k") {
      // The whole run, for a look at the warning mark, and the OS row's link.
      AnswerTheRun(advisor);
      SaveScreenshot("report-" + wine);
      if (wine == "win2k") {
        ASSERT_TRUE(ClickAt(advisor.report, 20, 244));
        HWND box = WaitForMessageBox(advisor, 5000);
        ASSERT_TRUE(box);
        WaitUntil([&] { return !MessageBoxText(box).empty(); }, 2000, 10);
        EXPECT_EQ(Text(box), "Information");
        EXPECT_EQ(MessageBoxText(box), AdvicePopUpText("Label15"));
        AnswerOk(box);
      }
    }
    advisor.program.Terminate();
    advisor.program.WaitForExit(5000);
  }
}

}  // namespace
}  // namespace wintest
