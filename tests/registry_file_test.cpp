#include "autoclean/registry_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/registry_file_texts.h"

namespace autoclean {
namespace {

using namespace test;  // the registry file texts

// The names and texts that are hard to write, and the line each must give.
struct HardValue {
  const char* name;
  const char* text;
  const char* line;
};
const HardValue kHardValues[] = {
    {"", "C:\\Gone\\tool.exe", "@=\"C:\\\\Gone\\\\tool.exe\""},
    {"Quote\"d", "\"C:\\Gone\\a b.exe\" -x", "\"Quote\\\"d\"=\"\\\"C:\\\\Gone\\\\a b.exe\\\" -x\""},
    {"back\\slash\\", "C:\\Gone\\", "\"back\\\\slash\\\\\"=\"C:\\\\Gone\\\\\""},
    {"Путь программы", "C:\\Удалено\\программа.exe", "\"Путь программы\"=\"C:\\\\Удалено\\\\программа.exe\""},
    {"[x]=@", "=;\t#", "\"[x]=@\"=\"=;\t#\""},
    {"empty", "", "\"empty\"=\"\""},
};

TEST(RegistryFileTextTest, WritesEachHardNameAndTextEscapedUnderItsKey) {
  std::vector<RegistryCopy> copies;
  std::string expected = std::string(kHeader) + "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Veltrana Тест]\r\n";
  for (const HardValue& value : kHardValues) {
    copies.push_back(Value("HKEY_CURRENT_USER\\SOFTWARE\\Veltrana Тест", value.name, value.text));
    expected += std::string(value.line) + "\r\n";
  }
  EXPECT_EQ(RegistryFileText(copies), Unicode(expected + "\r\n"));
}

// The bytes themselves, against the Unicode code points of the letters, so
// that no code page of the machine writing or importing the file plays a part.
TEST(RegistryFileTextTest, IsUtf16LeWithItsByteOrderMarkWhateverTheLetters) {
  const std::string file = RegistryFileText({Value("HKEY_CURRENT_USER\\Ключ", "Имя", "C:\\Ёж.exe")});
  const std::string expected = std::string("\xFF\xFE") + std::string("W\0i\0n\0", 6);
  EXPECT_EQ(file.compare(0, expected.size(), expected), 0);
  const std::string key("\x1a\x04\x3b\x04\x4e\x04\x47\x04", 8);  // Ключ: U+041A U+043B U+044E U+0447
  const std::string name("\x18\x04\x3c\x04\x4f\x04", 6);         // Имя
  const std::string text("\x01\x04\x36\x04", 4);                 // Ёж
  for (const std::string& part : {key, name, text}) EXPECT_NE(file.find(part), std::string::npos);
  EXPECT_EQ(file.size() % 2, 0u);
  EXPECT_EQ(file.substr(file.size() - 8), std::string("\r\0\n\0\r\0\n\0", 8)) << "CRLF, and the blank line at the end";
}

TEST(RegistryFileTextTest, GroupsValuesByKeyInOrderAndWritesEmptyKeysAsKeys) {
  RegistryCopy extension;
  extension.key = "HKEY_CURRENT_USER\\Software\\Classes\\.veltrana";
  extension.wholeKey = true;
  RegistryCopy binary = Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B", "Bin", "");
  binary.type = 3;
  binary.data = std::string("\x00\xff\x10", 3);
  const std::vector<RegistryCopy> copies = {
      Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B", "One", "C:\\1.exe"),
      extension,
      Value("HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B", "Two", "C:\\2.exe"),
      binary,
  };
  EXPECT_EQ(RegistryFileText(copies),
            Unicode(std::string(kHeader) + "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\r\n"
                                           "\"One\"=\"C:\\\\1.exe\"\r\n"
                                           "\"Two\"=\"C:\\\\2.exe\"\r\n"
                                           "\"Bin\"=hex(3):00,ff,10\r\n"
                                           "\r\n[HKEY_CURRENT_USER\\Software\\Classes\\.veltrana]\r\n"
                                           "\r\n"));
}

TEST(RegistryFileTextTest, LongHexDataIsBrokenIntoContinuedLines) {
  RegistryCopy copy = Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "Expand", std::string(40, 'a'));
  copy.type = 2;
  const std::string file = RegistryFileText({copy});
  std::string text;
  for (std::size_t i = 2; i < file.size(); i += 2) text += file[i];
  const std::string prefix = "\"Expand\"=hex(2):";
  ASSERT_NE(text.find(prefix), std::string::npos);
  const std::string body = text.substr(text.find(prefix) + prefix.size());
  std::size_t lines = 0, digits = 0;
  for (std::size_t start = 0; start < body.size();) {
    const std::size_t end = body.find("\r\n", start);
    const std::string line = body.substr(start, end - start);
    if (line.empty()) break;
    EXPECT_LE(line.size() + (lines == 0 ? prefix.size() : 0), 80u) << line;
    for (char c : line) digits += (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    ++lines;
    start = end + 2;
  }
  EXPECT_GT(lines, 1u);
  EXPECT_EQ(digits, 41u * 2 * 2) << "every byte of the UTF-16 text";
}

// Only one line of text followed by its NUL comes back from the text form as it
// was; any other string keeps every byte in the hex(1) form.
TEST(RegistryFileTextTest, AStringThatIsNotOneLineOfTextIsWrittenByteForByte) {
  struct Case {
    const char* what;
    std::string data;
    const char* line;
  };
  const Case cases[] = {
      {"a plain text", std::string("C:\\a.exe\0", 9), "\"V\"=\"C:\\\\a.exe\""},
      {"more after the first NUL", std::string("C:\\a.exe\0x\0", 11),
       "\"V\"=hex(1):43,00,3a,00,5c,00,61,00,2e,00,65,00,78,00,65,00,00,00,78,00,00,00"},
      {"no terminator", "C:\\a.exe", "\"V\"=hex(1):43,00,3a,00,5c,00,61,00,2e,00,65,00,78,00,65,00"},
      {"a line break", std::string("C:\\a\r\n\0", 7), "\"V\"=hex(1):43,00,3a,00,5c,00,61,00,0d,00,0a,00,00,00"},
      {"Cyrillic and the byte the table leaves unassigned", std::string("Я\x98\0\xFF\0", 5),
       "\"V\"=hex(1):2f,04,98,00,00,00,4f,04,00,00"},
      {"no data", "", "\"V\"=hex(1):"},
  };
  for (const Case& c : cases) {
    RegistryCopy copy = Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "V", "");
    copy.data = c.data;
    EXPECT_EQ(ProgramText(RegistryFileText({copy})),
              std::string(kHeader) + "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\A]\r\n" + c.line + "\r\n\r\n")
        << c.what;
  }
}

TEST(RegistryFileTextTest, WhatAnImportCouldNotGiveBackIsRefused) {
  struct Case {
    std::string key;
    std::string name;
    bool writable;
  };
  const Case cases[] = {
      {"HKEY_CURRENT_USER\\SOFTWARE\\A", "", true},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\A", "V", true},
      {"HKEY_CURRENT_USER\\SOFTWARE\\A", "two\r\nlines", false},
      {"HKEY_CURRENT_USER\\SOFTWARE\\A\nB", "V", false},
      {"HKEY_CURRENT_USER", "V", false},
      {"HKEY_CURRENT_USER\\", "V", false},
      {"HKEY_CURRENT_USER\\A\\\\B", "V", false},
      {"HKEY_USERS\\S-1-5-21-1\\A", "V", false},
      {"HKEY_CLASSES_ROOT\\.x", "V", false},
      {"\\SOFTWARE\\A", "V", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanBeWritten(Value(c.key, c.name, "C:\\x.exe")), c.writable) << c.key;
  RegistryCopy lines = Value("HKEY_CURRENT_USER\\SOFTWARE\\A", "V", "C:\\x.exe\nmore");
  EXPECT_TRUE(CanBeWritten(lines)) << "written byte for byte";
}

}  // namespace
}  // namespace autoclean
