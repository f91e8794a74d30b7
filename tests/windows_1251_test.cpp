#include "platform/windows_1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace platform {
namespace {

// glibc's own CP1251 table, an implementation independent of ours: the
// character of one byte, or nullopt when glibc assigns it none.
std::optional<char16_t> GlibcUnit(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-16LE", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || outLeft != 2) return std::nullopt;
  return static_cast<char16_t>(out[0] | (out[1] << 8));
}

TEST(Windows1251Test, EveryByteHasTheCharacterOfTheCodePageTable) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::optional<char16_t> expected =
        byte == 0x98 ? char16_t{0x0098} : GlibcUnit(static_cast<unsigned char>(byte));
    ASSERT_TRUE(expected) << "glibc lacks byte " << byte;
    EXPECT_EQ(Utf16Unit(static_cast<char>(byte)), *expected) << byte;
  }
}

TEST(Windows1251Test, ExactlyTheTableCharactersHaveAByteAndEachComesBackAsItself) {
  int withByte = 0;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    const std::optional<char> byte = Windows1251Byte(static_cast<char16_t>(unit));
    if (!byte) continue;
    ++withByte;
    EXPECT_EQ(Utf16Unit(*byte), unit) << unit;
  }
  EXPECT_EQ(withByte, 256);
}

TEST(Windows1251Test, TextIsKeptOrRefusedWhole) {
  struct Case {
    const char* label;
    std::u16string text;
    std::optional<std::string> exact;  // nullopt: refused
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII path", u"C:\\Program Files\\tool.exe", "C:\\Program Files\\tool.exe", "C:\\Program Files\\tool.exe"},
      {"Cyrillic", u"C:\\Программы\\Ёж.exe", "C:\\Программы\\Ёж.exe", "C:\\Программы\\Ёж.exe"},
      {"Ukrainian and Serbian", u"Їжак Ґанок Єва Љубав", "Їжак Ґанок Єва Љубав", "Їжак Ґанок Єва Љубав"},
      {"signs of the upper half", u"№ «» — € µ ‰", "№ «» — € µ ‰", "№ «» — € µ ‰"},
      {"empty", u"", "", ""},
      {"embedded NUL", std::u16string(u"a\0б", 3), std::string("a\0б", 3), std::string("a\0б", 3)},
      {"e acute has a look-alike only", u"C:\\Café\\app.exe", std::nullopt, "C:\\Caf?\\app.exe"},
      {"u umlaut", u"Müller", std::nullopt, "M?ller"},
      {"a CJK letter", u"C:\\中.exe", std::nullopt, "C:\\?.exe"},
      {"fullwidth dots and backslash", u"．．＼x", std::nullopt, "???x"},
      {"a surrogate pair", u"a\U0001F600", std::nullopt, "a??"},
      {"a question mark itself", u"what?", "what?", "what?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExactWindows1251(c.text.data(), c.text.size()), c.exact) << c.label;
    EXPECT_EQ(ShownWindows1251(c.text.data(), c.text.size()), c.shown) << c.label;
    if (c.exact) {
      std::u16string back;
      AppendUtf16(*c.exact, back);
      EXPECT_EQ(back, c.text) << c.label;
    }
  }
}

}  // namespace
}  // namespace platform
