/*
 * Holds the expected answers for reading single registry values, together with the code that
 * checks an implementation against them. A caller first puts the entries of StoredValues into kKey
 * under the current user's root, then hands a platform::RegistryValues to ExpectTheReadCases. That
 * walks the rows of ReadCases, asks for existence, type, text and integer in turn, and ends with
 * the key checks. Expected results, error texts included, travel as Answer objects, which
 * ExpectAnswer compares with what a read returns or raises.
 */
#pragma once

// What the registry's single reads answer, as one table that runs against the
// fake here and against the real registry under Wine, so the two cannot drift.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace registry_cases {

// Below HKEY_CURRENT_USER; each side stores kStored there before the reads.
constexpr char kKey[] = "Software\\VeltranaValuesTest";
constexpr char kMissingKey[] = "Software\\VeltranaValuesTest\\Missing";

struct Stored {
  const char* name;
  std::uint32_t type;
  // Raw bytes as the registry holds them. The table passes explicit lengths because a literal with
  // NULs in it would otherwise be cut at the first one.
  std::string data;
};

inline const std::vector<Stored>& StoredValues() {
  using platform::kRegBinary;
  using platform::kRegDword;
  using platform::kRegExpandSz;
  using platform::kRegQword;
  using platform::kRegSz;
  // Numbers are stored lowest byte first: 95 00 00 00 reads as 0x95, which is 149, and the two
  // bytes 34 12 of Short read as 0x1234.
  static const std::vector<Stored> values = {
      {"", kRegSz, std::string("default\0", 8)},
      {"Dword", kRegDword, std::string("\x95\0\0\0", 4)},
      {"High", kRegDword, std::string("\xFF\xFF\xFF\xFF", 4)},
      {"Short", kRegDword, std::string("\x34\x12", 2)},
      {"Text", kRegSz, std::string("Y\0", 2)},
      {"Expand", kRegExpandSz, std::string("%TEMP%\\x\0", 9)},
      {"Cut", kRegSz, std::string("one\0two\0", 8)},
      {"Empty", kRegSz, ""},
      {"Binary4", kRegBinary, std::string("\x01\x02\x03\x04", 4)},
      {"Binary8", kRegBinary, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {"Qword", kRegQword, std::string("\x01\0\0\0\0\0\0\0", 8)},
  };
  return values;
}

// A read's answer: a value, or the text of the RegistryError it raises.
template <class T>
struct Answer {
  // Empty means an error is expected, and then error must point to its text, since ExpectAnswer
  // compares it as a C string.
  std::optional<T> value;
  const char* error = nullptr;
};

template <class T>
Answer<T> Is(T value) {
  return Answer<T>{value, nullptr};
}

// T cannot be deduced from the argument, so callers name it, as in Raises<S>.
template <class T>
Answer<T> Raises(const char* error) {
  return Answer<T>{std::nullopt, error};
}

struct ReadCase {
  std::string path;
  const char* name;
  bool exists;
  platform::ValueType type;
  Answer<std::string> text;
  Answer<std::uint32_t> integer;
};

// For integers, a wrong type gives one of two errors by size: Text with 2 bytes and Binary4 with 4
// are an invalid data type, while Binary8 with 8 and Expand with 9 fail to get data. An absent
// value reads as empty text, yet raises when read as an integer.
inline std::vector<ReadCase> ReadCases() {
  using platform::ValueType;
  using S = std::string;
  using U = std::uint32_t;
  const S key = kKey;
  const S abs = "\\" + key;
  return {
      {key, "Dword", true, ValueType::Other, Raises<S>("Invalid data type for 'Dword'"), Is<U>(149)},
      {abs, "Dword", true, ValueType::Other, Raises<S>("Invalid data type for 'Dword'"), Is<U>(149)},
      {abs + "\\", "Dword", true, ValueType::Other, Raises<S>("Invalid data type for 'Dword'"), Is<U>(149)},
      {"\\SOFTWARE\\veltranavaluestest", "DWORD", true, ValueType::Other, Raises<S>("Invalid data type for 'DWORD'"),
       Is<U>(149)},
      {abs, "High", true, ValueType::Other, Raises<S>("Invalid data type for 'High'"), Is<U>(0xFFFFFFFF)},
      {abs, "Short", true, ValueType::Other, Raises<S>("Invalid data type for 'Short'"), Is<U>(0x1234)},
      {abs, "Text", true, ValueType::String, Is<S>("Y"), Raises<U>("Invalid data type for 'Text'")},
      {abs, "Expand", true, ValueType::ExpandString, Is<S>("%TEMP%\\x"), Raises<U>("Failed to get data for 'Expand'")},
      {abs, "Cut", true, ValueType::String, Is<S>("one"), Raises<U>("Failed to get data for 'Cut'")},
      {abs, "Empty", true, ValueType::String, Is<S>(""), Raises<U>("Invalid data type for 'Empty'")},
      {abs, "Binary4", true, ValueType::Other, Raises<S>("Invalid data type for 'Binary4'"),
       Raises<U>("Invalid data type for 'Binary4'")},
      {abs, "Binary8", true, ValueType::Other, Raises<S>("Invalid data type for 'Binary8'"),
       Raises<U>("Failed to get data for 'Binary8'")},
      {abs, "Qword", true, ValueType::Other, Raises<S>("Invalid data type for 'Qword'"),
       Raises<U>("Failed to get data for 'Qword'")},
      {abs, "", true, ValueType::String, Is<S>("default"), Raises<U>("Failed to get data for ''")},
      {abs, "Absent", false, ValueType::Missing, Is<S>(""), Raises<U>("Failed to get data for 'Absent'")},
      {S("\\") + kMissingKey, "Dword", false, ValueType::Missing, Is<S>(""),
       Raises<U>("Failed to get data for 'Dword'")},
      // Only one leading backslash is taken as the root's.
      {"\\" + abs, "Dword", false, ValueType::Missing, Is<S>(""), Raises<U>("Failed to get data for 'Dword'")},
  };
}

// Only RegistryError is caught. The read runs inside the try in both branches, so an unexpected
// RegistryError becomes a failure naming the case and the remaining rows still run.
template <class T, class Read>
void ExpectAnswer(const Answer<T>& expected, Read read, const std::string& what) {
  if (expected.value) {
    try {
      EXPECT_EQ(read(), *expected.value) << what;
    } catch (const platform::RegistryError& e) {
      ADD_FAILURE() << what << " raised \"" << e.what() << "\"";
    }
    return;
  }
  try {
    read();
    // Reached only when the read returns normally.
    ADD_FAILURE() << what << " raised nothing";
  } catch (const platform::RegistryError& e) {
    EXPECT_STREQ(e.what(), expected.error) << what;
  }
}

// The keys of the cases, and whether each opens.
inline void ExpectTheKeyCases(platform::RegistryValues& values) {
  const platform::RootKey root = platform::RootKey::CurrentUser;
  const std::string abs = std::string("\\") + kKey;
  EXPECT_TRUE(values.KeyExists(root, kKey));
  EXPECT_TRUE(values.KeyExists(root, abs + "\\"));
  // The empty path stands for the root itself.
  EXPECT_TRUE(values.KeyExists(root, ""));
  EXPECT_FALSE(values.KeyExists(root, kMissingKey));
  EXPECT_FALSE(values.KeyExists(root, "\\" + abs));
}

// Runs every case against `values`, whose HKEY_CURRENT_USER holds kStored in kKey.
inline void ExpectTheReadCases(platform::RegistryValues& values) {
  const platform::RootKey root = platform::RootKey::CurrentUser;
  for (const ReadCase& c : ReadCases()) {
    const std::string what = c.path + " : '" + c.name + "'";
    EXPECT_EQ(values.ValueExists(root, c.path, c.name), c.exists) << what;
    // Not checked the other way round: Absent is missing from a key that does exist.
    if (c.exists) {
      EXPECT_TRUE(values.KeyExists(root, c.path)) << what;
    }
    EXPECT_EQ(values.GetDataType(root, c.path, c.name), c.type) << what;
    ExpectAnswer(
        c.text, [&] { return values.ReadString(root, c.path, c.name); }, what + " as text");
    ExpectAnswer(
        c.integer, [&] { return values.ReadInteger(root, c.path, c.name); }, what + " as an integer");
  }
  ExpectTheKeyCases(values);
}

}  // namespace registry_cases
