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
  return platform::Utf16LeFileBytes(text);
}

inline constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n";

// The program's text of a registry file, its hex lines joined; what the
// bytes are instead when they are not a UTF-16LE file of the program's text.
inline std::string RegistryText(const std::string& file) {
  std::string text =
      platform::Windows1251FromUtf16LeFile(file).value_or("not a UTF-16LE file of the program's text: " + file);
  for (std::size_t at; (at = text.find("\\\r\n  ")) != std::string::npos;) text.erase(at, 5);
  return text;
}

// RegistryText of a file that must be such a file.
inline std::string ProgramText(const std::string& file) {
  EXPECT_TRUE(platform::Windows1251FromUtf16LeFile(file).has_value()) << "a UTF-16LE file of the program's text";
  return RegistryText(file);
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
