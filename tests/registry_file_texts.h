#pragma once

// The registry file's bytes and text as the restore folder's tests write and
// read them, spelled out here rather than taken from the code under test.

#include <gtest/gtest.h>

#include <string>

#include "autoclean/registry_file.h"
#include "platform/windows_1251.h"

namespace autoclean {
namespace test {

// The registry file of the program's text `text`: its byte-order mark, then
// each character in UTF-16LE.
inline std::string Unicode(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    const char16_t unit = platform::Utf16Unit(c);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

inline constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n";

// The program's text of a registry file, its hex lines joined; "?" for a
// character Windows-1251 lacks.
inline std::string ProgramText(const std::string& file) {
  EXPECT_EQ(file.compare(0, 2, "\xFF\xFE"), 0) << "the byte-order mark";
  std::u16string wide;
  for (std::size_t i = 2; i + 1 < file.size(); i += 2)
    wide += static_cast<char16_t>(static_cast<unsigned char>(file[i]) | static_cast<unsigned char>(file[i + 1]) << 8);
  std::string text = platform::ShownWindows1251(wide.data(), wide.size());
  for (std::size_t at; (at = text.find("\\\r\n  ")) != std::string::npos;) text.erase(at, 5);
  return text;
}

// A string value as the registry holds it: the text and its NUL.
inline RegistryCopy Value(const std::string& key, const std::string& name, const std::string& text) {
  RegistryCopy copy;
  copy.key = key;
  copy.name = name;
  copy.data = text + std::string(1, '\0');
  return copy;
}

}  // namespace test
}  // namespace autoclean
