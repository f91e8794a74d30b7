#include "platform/windows_1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <initializer_list>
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

// Bytes written out one by one, so that no conversion of ours makes them.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(Utf16LeTest, TextAndItsBytesEachWayAndEachFaultRefusedWhole) {
  struct Case {
    const char* label;
    std::optional<std::string> text;  // nullopt: the bytes are refused
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"ASCII", "C:\\a b.exe",
       Bytes({'C', 0, ':', 0, '\\', 0, 'a', 0, ' ', 0, 'b', 0, '.', 0, 'e', 0, 'x', 0, 'e', 0})},
      {"Cyrillic, low byte first", "Ёж я", Bytes({0x01, 0x04, 0x36, 0x04, ' ', 0, 0x4F, 0x04})},
      {"signs of the upper half", "№€—", Bytes({0x16, 0x21, 0xAC, 0x20, 0x14, 0x20})},
      {"0x98, which the table leaves unassigned", "\x98", Bytes({0x98, 0x00})},
      {"NULs are characters", std::string("a\0\0", 3), Bytes({'a', 0, 0, 0, 0, 0})},
      {"CRLF", "\r\n", Bytes({'\r', 0, '\n', 0})},
      {"e acute, which has a look-alike only", std::nullopt, Bytes({'C', 0, 0xE9, 0x00})},
      {"a CJK letter", std::nullopt, Bytes({0x2D, 0x4E})},
      {"a surrogate pair", std::nullopt, Bytes({'a', 0, 0x3D, 0xD8, 0x00, 0xDE})},
      {"fullwidth full stop", std::nullopt, Bytes({0x0E, 0xFF})},
      {"big-endian Cyrillic", std::nullopt, Bytes({0x04, 0x36})},
      {"a byte-order mark is a character here", std::nullopt, Bytes({0xFF, 0xFE, 'a', 0})},
      {"an odd byte at the end", std::nullopt, Bytes({'a', 0, 'b'})},
      {"one byte", std::nullopt, Bytes({'a'})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1251FromUtf16Le(c.bytes), c.text) << c.label;
    if (c.text) {
      EXPECT_EQ(Utf16LeBytes(*c.text), c.bytes) << c.label;
    }
  }
}

TEST(Utf16LeTest, EveryByteComesBackAsItself) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(Windows1251FromUtf16Le(Utf16LeBytes(all)), all);
  EXPECT_EQ(Windows1251FromUtf16LeFile(Utf16LeFileBytes(all)), all);
}

TEST(Utf16LeTest, AFileIsItsByteOrderMarkThenTheBytes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::optional<std::string> text;  // nullopt: not such a file
  };
  const Case cases[] = {
      {"the mark alone", Bytes({0xFF, 0xFE}), ""},
      {"a line", Bytes({0xFF, 0xFE, 0x14, 0x04, 0x30, 0x04, '\r', 0, '\n', 0}), "Да\r\n"},
      {"a second mark is text, and not the code page's", Bytes({0xFF, 0xFE, 0xFF, 0xFE}), std::nullopt},
      {"no mark", Bytes({'W', 0, 'i', 0}), std::nullopt},
      {"empty", "", std::nullopt},
      {"half a mark", Bytes({0xFF}), std::nullopt},
      {"the big-endian mark", Bytes({0xFE, 0xFF, 0, 'W'}), std::nullopt},
      {"UTF-8's mark", Bytes({0xEF, 0xBB, 0xBF, 'W'}), std::nullopt},
      {"an odd byte after the mark", Bytes({0xFF, 0xFE, 'W', 0, 'i'}), std::nullopt},
      {"a character without its byte after the mark", Bytes({0xFF, 0xFE, 0xE9, 0x00}), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1251FromUtf16LeFile(c.bytes), c.text) << c.label;
    if (c.text) {
      EXPECT_EQ(Utf16LeFileBytes(*c.text), c.bytes) << c.label;
    }
  }
}

}  // namespace
}  // namespace platform
