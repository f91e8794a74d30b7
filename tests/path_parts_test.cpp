#include "autoclean/path_parts.h"

#include <gtest/gtest.h>

namespace autoclean {
namespace {

TEST(FolderOfItsOwnTest, OnlyAnAbsoluteFolderBelowARootQualifies) {
  struct Case {
    const char* folder;
    bool qualifies;
  };
  const Case cases[] = {
      {"C:\\Users\\u\\Temp\\", true},
      {"c:\\t\\", true},
      {"C:/Users/u/Temp/", true},
      {"C:\\Users\\u\\Temp.old\\", true},
      {"\\\\server\\share\\Temp\\", true},
      {"\\", false},
      {"C:\\", false},
      {"C:\\\\", false},
      {"C:/\\", false},
      {"D:\\", false},
      {"C:temp\\", false},
      {".\\", false},
      {"temp\\", false},
      {"\\Users\\u\\Temp\\", false},
      {"%TEMP%\\", false},
      {"C:\\Users\\u\\Temp\\..\\", false},
      {"C:\\Users\\.\\Temp\\", false},
      {"C:\\...\\", false},
      {"C:\\ .\\", false},
      {"C:\\Users\\\\Temp\\", false},
      {"\\\\server\\share\\", false},
      {"\\\\server\\", false},
      {"\\\\?\\C:\\", false},
      {"\\\\.\\C:\\Temp\\", false},
      {"1:\\Temp\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFolderOfItsOwn(c.folder), c.qualifies) << c.folder;
}

// A listed name is used as a path part only when it names that entry and
// nothing else.
TEST(NamesExactlyItselfTest, OnlyAPlainExactNameWithoutATrailingDotOrSpace) {
  struct Case {
    const char* name;
    bool exact;  // as the listing flags it
    bool names;
  };
  const Case cases[] = {
      {"a.txt", true, true},      {"Журнал.tmp", true, true}, {".hidden", true, true}, {"a b", true, true},
      {"b.", true, false},        {"b ", true, false},        {"..", true, false},     {"..\\x.txt", true, false},
      {"a/b", true, false},       {"C:x", true, false},       {"a?b", true, false},    {"", true, false},
      {"Caf?.txt", false, false}, {"a.txt", false, false},
  };
  for (const Case& c : cases) {
    platform::DirectoryEntry entry;
    entry.name = c.name;
    entry.exact = c.exact;
    EXPECT_EQ(NamesExactlyItself(entry), c.names) << c.name << (c.exact ? "" : " (not exact)");
  }
}

}  // namespace
}  // namespace autoclean
