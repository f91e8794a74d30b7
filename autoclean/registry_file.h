#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace autoclean {

// One thing the fix command is about to remove from the registry, as the
// registry file puts it back.
struct RegistryCopy {
  // Where the key really lives, as the registry file names it
  // ("HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Vendor"; see RegistryFileKey).
  std::string key;
  bool wholeKey = false;  // an (empty) key, put back as a key; the rest is not used
  std::string name;       // the value's name; empty: the key's default value
  std::uint32_t type = platform::kRegSz;
  std::string data;  // every byte of the data as read, a string's NULs included
};

// `text` (the program's text, CRLF line ends) in the Unicode form of the
// restore folder's files: a byte-order mark, then UTF-16LE by the code page's
// own table.
std::string UnicodeFileText(const std::string& text);

// The program's text of a file UnicodeFileText wrote; nothing unless `bytes`
// are exactly such a file.
std::optional<std::string> TextOfUnicodeFile(const std::string& bytes);

// Whether the registry file can hold `copy` so that importing it gives the same
// key, name and data back: a key below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER
// (not the root itself), and no line break or NUL in the key or the name.
bool CanBeWritten(const RegistryCopy& copy);

// The registry file that puts `copies` back, in the Unicode form the registry
// editor reads the same on every code page ("Windows Registry Editor Version
// 5.00", UTF-16LE after its byte-order mark, CRLF line ends), the program's
// Windows-1251 text converted by the code page's own table: one section per
// key in order of first appearance, "\" and """ escaped in names and texts,
// "@" for a default value, a string that is one line of text and its NUL as
// text, and every other value in its "hex(N):" form, which the registry editor
// reads byte for byte (a text type's UTF-16LE bytes, NULs included), so that a
// string with more after its first NUL, or without one, comes back as it was.
std::string RegistryFileText(const std::vector<RegistryCopy>& copies);

// The copies a registry file written by RegistryFileText puts back, read
// from its bytes, in the order of the file: each key's values, and a key
// without values as a copy of its own (wholeKey). Nothing unless the file is
// exactly what RegistryFileText makes of them, byte for byte, and every key
// can be written (CanBeWritten) and has no component "." or "..": the file
// may have been changed by anyone, and only what it says exactly is put back.
std::optional<std::vector<RegistryCopy>> ParseRegistryFile(const std::string& bytes);

}  // namespace autoclean
