// The advisor's read-only seams over the real system: the file lookup answers
// as the whole file system does, and the GetTickCount64 import slot the
// thread library calls through counts with the system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/file_lookup_win.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/windows.h"

#if defined(__i386__)
#define TICK_COUNT64_SLOT "__imp__GetTickCount64@0"
#else
#define TICK_COUNT64_SLOT "__imp_GetTickCount64"
#endif

extern "C" ULONGLONG(WINAPI* const tickCount64Slot)() __asm__(TICK_COUNT64_SLOT);

namespace wintest {
namespace {

constexpr char kScratch[] = "C:\\VeltranaLookup";

class FileLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    files.CreateFolder(kScratch);
    ASSERT_TRUE(files.CreateFolder(In("folder")));
    ASSERT_TRUE(files.CreateFolder(In("autorun.inf")));
    ASSERT_TRUE(files.WriteNewFile(In("folder\\autorun.inf"), "[autorun]"));
    ASSERT_TRUE(files.WriteNewFile(In("Файл.txt"), ""));
  }
  void TearDown() override {
    files.DeleteFile(In("folder\\autorun.inf"));
    files.DeleteFile(In("Файл.txt"));
    files.RemoveFolder(In("autorun.inf"));
    files.RemoveFolder(In("folder"));
    files.RemoveFolder(kScratch);
  }

  static std::string In(const std::string& path) { return std::string(kScratch) + "\\" + path; }

  platform::Win32FileSystem files;
  platform::Win32FileLookup lookup;
};

TEST_F(FileLookup, FindsFilesNeverFoldersAsTheFileSystemDoes) {
  struct Case {
    std::string path;
    platform::Presence presence;
  };
  const std::vector<Case> cases = {
      {In("folder\\autorun.inf"), platform::Presence::Present},
      {In("FOLDER\\AUTORUN.INF"), platform::Presence::Present},
      {In("Файл.txt"), platform::Presence::Present},
      {In("folder\\*.inf"), platform::Presence::Present},
      {In("autorun.inf"), platform::Presence::Missing},
      {In("folder"), platform::Presence::Missing},
      {In("missing.inf"), platform::Presence::Missing},
      {In("missing\\autorun.inf"), platform::Presence::Missing},
      {"Q:\\autorun.inf", platform::Presence::Missing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup.FindFile(c.path), c.presence) << c.path;
    EXPECT_EQ(lookup.FindFile(c.path), files.FindFile(c.path)) << c.path;
  }
}

TEST(TickCount64Slot, CountsWithTheSystem) {
  const DWORD before = ::GetTickCount();
  const ULONGLONG count = tickCount64Slot();
  const DWORD after = ::GetTickCount();
  EXPECT_LE(static_cast<DWORD>(static_cast<DWORD>(count) - before), static_cast<DWORD>(after - before));
  EXPECT_GE(tickCount64Slot(), count);
}

}  // namespace
}  // namespace wintest
