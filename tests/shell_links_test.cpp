/*
 * Tests when the path text stored in a link may be taken as a damaged form of the path in its item
 * list. The table sets many link texts against one Cyrillic target, each with a function that says
 * which texts the code page can hold.
 */
#include "platform/shell_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// A code page of the Latin letters (1252) and one that holds every text (65001).
bool LatinHolds(const std::wstring& text) {
  for (wchar_t c : text) {
    if (c > 0xFF) return false;
  }
  return true;
}
bool EveryTextHolds(const std::wstring&) {
  return true;
}

TEST(StandsInForTest, TheLinksPathStandsInForTheItemListsOnlyWhereTextCouldNotBeConverted) {
  const std::wstring target = L"C:\\\x041f\x0440\x043e\x0433\\\x041d\x0435\x0442\\a.exe";  // C:\Прог\Нет\a.exe
  struct Case {
    const char* what;
    std::wstring link;
    bool (*holds)(const std::wstring&);
    bool standsIn;
  };
  // In the first row four and three question marks replace the letters of the two folders, while
  // the ASCII parts agree: the link's text stands in. Damaged text may have fewer characters than
  // the target, as in the two-byte row, but a folder name may not vanish. A different ASCII part,
  // or readable other letters, means a different path.
  const std::vector<Case> cases = {
      {"\"?\" for each letter", L"C:\\????\\???\\a.exe", LatinHolds, true},
      {"1251 bytes read as 1252", L"C:\\\x00cf\x00f0\x00ee\x00e3\\\x00cd\x00e5\x00f2\\a.exe", LatinHolds, true},
      {"1251 bytes read as 65001", L"C:\\\xfffd\xfffd\xfffd\xfffd\\\xfffd\xfffd\xfffd\\a.exe", EveryTextHolds, true},
      {"two bytes read as one letter", L"C:\\\x0478\xfffd\xfffd\\\xfffd\xfffd\xfffd\\a.exe", EveryTextHolds, true},
      {"the same path", target, LatinHolds, false},
      {"other letters the code page holds", L"C:\\\x0414\x043e\x043a\x0443\\\x041d\x0435\x0442\\a.exe", EveryTextHolds,
       false},
      {"another file", L"C:\\????\\???\\b.exe", LatinHolds, false},
      {"another folder", L"C:\\????\\???\\x\\a.exe", LatinHolds, false},
      {"a letter for one that was ASCII", L"C:\\????\\???\\\x00e1.exe", LatinHolds, false},
      {"a share for the drive", L"\\\\server\\c\\????\\???\\a.exe", LatinHolds, false},
      {"cut short", L"C:\\????\\???\\a.ex", LatinHolds, false},
      {"longer", L"C:\\????\\???\\a.exe?", LatinHolds, false},
      {"a letter missing", L"C:\\????\\\\a.exe", LatinHolds, false},
      {"empty", L"", LatinHolds, false},
  };
  for (const Case& c : cases) EXPECT_EQ(StandsInFor(c.link, target, c.holds), c.standsIn) << c.what;
}

}  // namespace
}  // namespace platform
