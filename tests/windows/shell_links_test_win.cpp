// The shell's shortcut object as the cleaner reads it: targets of real .lnk
// files written through IShellLinkW, in this process.

#include <gtest/gtest.h>

#include <objbase.h>

#include <thread>

#include "platform/text.h"
#include "platform/win32/shell_links_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {
namespace {

class ShellLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    folder_ = TempFolder() + "shell-links-test\\";
    ASSERT_TRUE(MakeFolders(folder_));
    ASSERT_TRUE(EmptyFolder(folder_));
  }
  void TearDown() override {
    EmptyFolder(folder_);
    ::CoUninitialize();
  }

  std::string folder_;
  platform::Win32ShellLinks links_;
};

TEST_F(ShellLinksTest, ReadsTheTargetsOfShortcuts) {
  struct Case {
    const char* what;
    std::string link;
    std::string target;  // made before the shortcut is written
    bool targetIsFolder;
    bool removeTarget;
  };
  const Case cases[] = {
      {"file", "file.lnk", "target.exe", false, false},
      {"folder", "folder.lnk", "Photos", true, false},
      {"deleted file", "gone.lnk", "gone.exe", false, true},
      {"Cyrillic names", "Ярлык документа.lnk", "Документ.txt", false, false},
  };
  for (const Case& c : cases) {
    const std::string target = folder_ + c.target;
    if (c.targetIsFolder) {
      ASSERT_TRUE(MakeFolders(target)) << c.what;
    } else {
      ASSERT_TRUE(WriteFileOfSize(target, 10)) << c.what;
    }
    ASSERT_TRUE(WriteShortcut(folder_ + c.link, target)) << c.what;
    if (c.removeTarget) {
      ASSERT_TRUE(::DeleteFileW(platform::Wide(target).c_str())) << c.what;
    }
    EXPECT_TRUE(platform::EqualsAsciiNoCase(links_.TargetPath(folder_ + c.link).path, target))
        << c.what << ": " << links_.TargetPath(folder_ + c.link).path;
  }
}

// A target with a Unicode name the code page cannot hold comes back through
// IShellLinkA as a look-alike, which must not pass for the target.
TEST_F(ShellLinksTest, TellsAnExactTargetFromALookAlike) {
  struct Case {
    const wchar_t* target;
    bool exact;
  };
  const Case cases[] = {
      {L"plain.txt", true},
      {L"\x0414\x043e\x043a\x0443\x043c\x0435\x043d\x0442.txt", true},  // Cyrillic, in the code page
      {L"R\x00e9sum\x00e9.txt", false},
      {L"\x4e2d.txt", false},
      {L"\xff41.txt", false},  // a fullwidth a
  };
  const std::wstring folder = FromAnsi(folder_);
  for (const Case& c : cases) {
    const std::wstring target = folder + c.target;
    platform::UniqueFile file(
        ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    file.reset();
    ASSERT_TRUE(WriteShortcut(folder + L"link.lnk", target));
    const platform::ShortcutTarget read = links_.TargetPath(folder_ + "link.lnk");
    EXPECT_FALSE(read.path.empty());
    EXPECT_EQ(read.exact, c.exact) << read.path;
    ::DeleteFileW(target.c_str());
  }
}

// The link's path is kept in the bytes of the code page it was written
// under, which another code page reads as other letters (1252) or as no text
// (65001); the item list's Unicode path is the target, its folder gone too.
TEST_F(ShellLinksTest, AShortcutMadeUnderTheRussianCodePageNamesItsTargetUnderEveryCodePage) {
  ASSERT_EQ(::GetFileAttributesW(platform::Wide("C:\\Программы\\Нет").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(WriteShortcutMadeUnder1251(folder_ + "Сломан.lnk"));
  const platform::ShortcutTarget read = links_.TargetPath(folder_ + "Сломан.lnk");
  EXPECT_EQ(read.path, kTargetOfShortcutMadeUnder1251) << "code page " << ::GetACP();
  EXPECT_TRUE(read.exact) << "code page " << ::GetACP();
}

TEST_F(ShellLinksTest, WhatDoesNotLoadHasNoTarget) {
  ASSERT_TRUE(WriteFileOfSize(folder_ + "garbage.lnk", 300));
  EXPECT_EQ(links_.TargetPath(folder_ + "garbage.lnk").path, "");
  EXPECT_EQ(links_.TargetPath(folder_ + "missing.lnk").path, "");
}

TEST_F(ShellLinksTest, WithoutComTheObjectCannotBeMadeAndThatIsRaised) {
  ASSERT_TRUE(WriteFileOfSize(folder_ + "target.exe", 10));
  ASSERT_TRUE(WriteShortcut(folder_ + "file.lnk", folder_ + "target.exe"));
  bool raised = false;
  std::thread uninitialised([&] {
    try {
      links_.TargetPath(folder_ + "file.lnk");
    } catch (const platform::ShellLinkError&) {
      raised = true;
    }
  });
  uninitialised.join();
  EXPECT_TRUE(raised);
}

}  // namespace
}  // namespace wintest
