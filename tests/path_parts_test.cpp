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

}  // namespace
}  // namespace autoclean
