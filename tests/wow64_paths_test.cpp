#include "platform/wow64_paths.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Wow64RedirectedTest, LeadsSystem32IntoSysWow64ButNotItsSharedFolders) {
  struct Case {
    const char* path;
    const char* reached;
  };
  const Case cases[] = {
      {R"(C:\Windows\system32\x.dll)", R"(C:\Windows\SysWOW64\x.dll)"},
      {R"(c:\WINDOWS\System32\x.dll,-21)", R"(C:\Windows\SysWOW64\x.dll,-21)"},
      {R"(C:\Windows\system32)", R"(C:\Windows\SysWOW64)"},
      {R"(C:\Windows\system32\)", R"(C:\Windows\SysWOW64\)"},
      {R"(C:\Windows\system32\wbem\wmic.exe)", R"(C:\Windows\SysWOW64\wbem\wmic.exe)"},
      // Shared by both kinds of program: the folders themselves and what lies in them.
      {R"(C:\Windows\system32\drivers\etc\hosts)", R"(C:\Windows\system32\drivers\etc\hosts)"},
      {R"(C:\Windows\System32\Spool)", R"(C:\Windows\System32\Spool)"},
      {R"(C:\Windows\system32\catroot2\x.cat)", R"(C:\Windows\system32\catroot2\x.cat)"},
      {R"(C:\Windows\system32\LogFiles\a.log)", R"(C:\Windows\system32\LogFiles\a.log)"},
      {R"(C:\Windows\system32\DriverStore\x.inf)", R"(C:\Windows\system32\DriverStore\x.inf)"},
      // Only the folder of that name, not one that begins like it.
      {R"(C:\Windows\system32\drivers\x.sys)", R"(C:\Windows\SysWOW64\drivers\x.sys)"},
      {R"(C:\Windows\system32\spooler.dll)", R"(C:\Windows\SysWOW64\spooler.dll)"},
      {R"(C:\Windows\system32x\a.dll)", R"(C:\Windows\system32x\a.dll)"},
      {R"(C:\Windows\notepad.exe)", R"(C:\Windows\notepad.exe)"},
      {R"(D:\Windows\system32\x.dll)", R"(D:\Windows\system32\x.dll)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wow64Redirected(c.path, R"(C:\Windows\system32)", R"(C:\Windows\SysWOW64)"), c.reached) << c.path;
  }
}

TEST(Wow64RedirectedTest, WithoutASystemFolderNothingIsLedElsewhere) {
  EXPECT_EQ(Wow64Redirected(R"(C:\Windows\system32\x.dll)", "", R"(C:\Windows\SysWOW64)"),
            R"(C:\Windows\system32\x.dll)");
}

}  // namespace
}  // namespace platform
