#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace autoclean {

// Decides whether `text` names a file on a drive ("C:\..." with a file name that
// has an extension), cutting arguments, placeholders and resource suffixes off
// the name and the extension. On acceptance `cleaned` receives the path to test
// for existence; on refusal it is left as it was.
bool CleanFileReference(const std::string& text, std::string& cleaned);

// The serial number of the volume at `letter` + ":\", 0 when there is none.
std::uint32_t DriveSerial(platform::FileSystem& files, char letter);

// `name` cut at the first occurrence of its extension: data.cab.cab gives data.
std::string RemoveExtension(const std::string& name);

// `path` with exactly one trailing backslash ("\" for the empty path), and one
// of two leading backslashes dropped, so "\" + "\SOFTWARE" gives "\SOFTWARE\".
std::string WithTrailingBackslash(const std::string& path);

}  // namespace autoclean
