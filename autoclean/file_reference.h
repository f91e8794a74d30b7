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

// The views in which a path is looked up. A 32-bit program on 64-bit Windows
// has two: its own, where "system32" is SysWOW64, and the native one, where
// the paths that 64-bit programs wrote point; a path is missing only when it
// is missing in both. Elsewhere `native` is null and there is one view.
struct FileViews {
  FileViews(platform::FileSystem& ownView, platform::FileSystem* nativeView = nullptr)
      : own(ownView), native(nativeView) {}

  platform::FileSystem& own;
  platform::FileSystem* native;
};

// Whether the registry text `text` names a file on a drive with a volume that
// is missing in every view: not the text itself, not its cleaned path as a file
// or as a folder, and no leading part of the text that ends just before a space
// (a program followed by its arguments). A test that cannot look counts the
// path as present. The other views are asked only when the first finds it dead.
bool IsDeadFileReference(const std::string& text, const FileViews& views);

// The serial number of the volume at `letter` + ":\", 0 when there is none.
std::uint32_t DriveSerial(platform::FileSystem& files, char letter);

// `name` cut at the first occurrence of its extension: data.cab.cab gives data.
std::string RemoveExtension(const std::string& name);

}  // namespace autoclean
