#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace platform {

// From this length on the file calls are handed a path in the verbatim
// ("\\?\") form: CreateDirectoryW refuses a usual path from here on (room is
// left for an 8.3 name inside it), the other calls from kLongestUsualPath on.
constexpr std::size_t kVerbatimFrom = kLongestUsualPath - 12;

// Windows' own full reading of a path (GetFullPathNameW: made full, "/" taken
// for "\", "." and ".." resolved, the trailing dots and spaces an open drops
// dropped), or nothing when it gives none.
using FullPathReading = std::function<std::optional<std::wstring>(const std::wstring&)>;

// The verbatim form of a full path: "\\?\C:\..." for a drive's path,
// "\\?\UNC\server\share\..." for a share's; nothing for any other (a device,
// a relative path, one already verbatim). The verbatim form takes every
// character as it stands, trailing dots and spaces included, so it is only
// ever made of Windows' own full reading of a path.
std::optional<std::wstring> VerbatimForm(const std::wstring& full);

// `path` in the form that reaches it however long it is. A path shorter than
// kVerbatimFrom, or already verbatim, stays as written; a longer one is read
// by `fullPath` first and given in the verbatim form of that reading, so the
// form never changes what a path names, only how long it may be. A path
// whose reading has no verbatim form stays as written.
std::wstring ReachableForm(const std::wstring& path, const FullPathReading& fullPath);

}  // namespace platform
