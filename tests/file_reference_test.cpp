#include "autoclean/file_reference.h"

#include <gtest/gtest.h>

#include "autoclean/path_parts.h"
#include "platform/fake/fake_file_system.h"

namespace autoclean {
namespace {

struct CleanCase {
  const char* text;
  const char* cleaned;  // nullptr: refused
};

const CleanCase kCleanCases[] = {
    {R"(C:\Program Files\Tool\tool.exe)", R"(C:\Program Files\Tool\tool.exe)"},
    {R"(c:\tool\tool.exe)", R"(c:\tool\tool.exe)"},
    {R"(C:\Program Files\Tool\tool.exe -min)", R"(C:\Program Files\Tool\tool.exe)"},
    {R"(C:\Program Files\Tool\tool.exe /min)", nullptr},
    {R"(C:\WINDOWS\system32\shell32.dll,-21)", R"(C:\WINDOWS\system32\shell32.dll)"},
    {R"(C:\Tool\tool.exe, 0)", R"(C:\Tool\tool.exe)"},
    {R"(C:\Tool\app.exe!main)", R"(C:\Tool\app.exe)"},
    {R"(C:\Docs\report%1.txt)", R"(C:\Docs\report.txt)"},
    {R"(C:\Docs\a^b.doc)", R"(C:\Docs\a.doc)"},
    {R"(C:\Program Files\App\app.exe %1)", R"(C:\Program Files\App\app.exe)"},
    {R"(C:\Program Files\App\app.exe "%1")", nullptr},
    {R"("C:\Tool\tool.exe" -x)", nullptr},
    {R"(C:\Tools\run.exe lib.dll,Main)", R"(C:\Tools\run.exe lib.dll)"},
    {R"(C:\Backup\data.cab.cab)", R"(C:\Backup\data.cab)"},
    {R"(C:\App\my.exe.config)", R"(C:\App\my.exe.config)"},
    {R"(C:\Temp\file.)", R"(C:\Temp\file.)"},
    {R"(C:\a%b.)", R"(C:\a)"},
    {R"(C:\.x)", R"(C:\.x)"},
    {R"(C:\a\b c\d.txt)", R"(C:\a\b c\d.txt)"},
    {R"(C:\a.txt;D:\b.txt)", nullptr},
    {R"(C:\a=b.txt)", nullptr},
    {R"(C:\Temp\a*.tmp)", nullptr},
    {R"(C:\Tool\tool.exe|x)", nullptr},
    {R"(C:\Tool\)", nullptr},
    {R"(C:\Tool\readme)", nullptr},
    {R"(C:\a.b\c)", nullptr},
    {R"(\\server\share\a.txt)", nullptr},
    {"1.0", nullptr},
    {R"(C:\x)", nullptr},
    {"", nullptr},
    // The second drive root appears only once the first ":\" is removed.
    {R"(::\\x.txt)", nullptr},
    // Cyrillic names are plain bytes to the tests.
    {R"(D:\Программы\Запуск.exe -тихо)", R"(D:\Программы\Запуск.exe)"},
};

TEST(CleanFileReferenceTest, AcceptsOrRefusesAndCleansAsTheTableSays) {
  for (const CleanCase& c : kCleanCases) {
    std::string cleaned = "untouched";
    const bool accepted = CleanFileReference(c.text, cleaned);
    EXPECT_EQ(accepted, c.cleaned != nullptr) << c.text;
    EXPECT_EQ(cleaned, c.cleaned ? c.cleaned : "untouched") << c.text;
  }
}

TEST(CleanFileReferenceTest, MayCleanIntoTheSameString) {
  std::string text = R"(C:\Docs\report%1.txt -p)";
  ASSERT_TRUE(CleanFileReference(text, text));
  EXPECT_EQ(text, R"(C:\Docs\report.txt)");
}

TEST(WithTrailingBackslashTest, EndsInOneBackslashAndDropsOneOfTwoLeading) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "\\"},
      {"\\", "\\"},
      {"\\\\", "\\"},
      {"SOFTWARE", "SOFTWARE\\"},
      {"\\SOFTWARE", "\\SOFTWARE\\"},
      {"\\SOFTWARE\\", "\\SOFTWARE\\"},
      {"\\\\SOFTWARE", "\\SOFTWARE\\"},
      {"\\SOFTWARE\\Vendor", "\\SOFTWARE\\Vendor\\"},
      {"\\\\\\x", "\\\\x\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithTrailingBackslash(c.first), c.second) << c.first;
}

TEST(RemoveExtensionTest, CutsAtTheFirstOccurrenceOfTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"tool.exe", "tool"}, {"a.b.c", "a.b"}, {"data.cab.cab", "data"}, {"my.exercise.exe", "my"},
      {"readme", "readme"}, {".x", ""},       {"file.", "file"},        {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveExtension(c.first), c.second) << c.first;
}

TEST(PathPartsTest, SplitAtTheLastBackslashOrColon) {
  struct Case {
    const char* s;
    const char* directory;
    const char* file;
    const char* extension;
  };
  const Case cases[] = {
      {R"(C:\dir\name.ext)", R"(C:\dir\)", "name.ext", ".ext"},
      {"C:name.ext", "C:", "name.ext", ".ext"},
      {"name", "", "name", ""},
      {R"(C:\a.b\c)", R"(C:\a.b\)", "c", ""},
      {R"(C:\dir\file.)", R"(C:\dir\)", "file.", "."},
      {R"(C:\dir\)", R"(C:\dir\)", "", ""},
      {"", "", "", ""},
      {"a.b.c", "", "a.b.c", ".c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryPart(c.s), c.directory) << c.s;
    EXPECT_EQ(FilePart(c.s), c.file) << c.s;
    EXPECT_EQ(ExtensionPart(c.s), c.extension) << c.s;
  }
}

TEST(DriveSerialTest, AsksTheVolumeAtTheLettersRoot) {
  fake::FakeFileSystem files;
  files.AddVolume('C', 0xDEADBEEF);
  EXPECT_EQ(DriveSerial(files, 'C'), 0xDEADBEEFu);
  EXPECT_EQ(DriveSerial(files, 'c'), 0xDEADBEEFu);
  EXPECT_EQ(DriveSerial(files, 'Q'), 0u);
  EXPECT_EQ(DriveSerial(files, '1'), 0u);
  EXPECT_EQ(DriveSerial(files, '%'), 0u);
  EXPECT_EQ(files.queries, (std::vector<std::string>{"VolumeSerial C:\\", "VolumeSerial c:\\", "VolumeSerial Q:\\",
                                                     "VolumeSerial 1:\\", "VolumeSerial %:\\"}));
}

}  // namespace
}  // namespace autoclean
