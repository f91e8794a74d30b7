#pragma once

#include <string>

#include "platform/file_system.h"

namespace autoclean {

// `s` up to and including its last "\" or ":"; empty when it has neither.
std::string DirectoryPart(const std::string& s);

// What follows the last "\" or ":" of `s`; all of `s` when it has neither.
std::string FilePart(const std::string& s);

// From the last character of `s` that is ".", "\" or ":": when that is a dot,
// the text from it to the end (dot included); otherwise empty.
std::string ExtensionPart(const std::string& s);

// `path` with exactly one trailing backslash ("\" for the empty path), and one
// of two leading backslashes dropped, so "\" + "\SOFTWARE" gives "\SOFTWARE\".
std::string WithTrailingBackslash(const std::string& path);

// Whether `folder` is a folder of its own that may be emptied or written in: an absolute path on a drive ("C:\Temp\")
// or a share
// ("\\server\share\Temp\") below its root, with no component that
// Windows reads as "." or "..". A drive root, a share root and a relative path
// are not.
bool IsFolderOfItsOwn(const std::string& folder);

// Whether `name`, as the folder enumeration returned it, can be the name of an
// entry in that folder. The ANSI conversion of a Unicode name can bring in path
// syntax: "．．＼x.txt" comes back as "..\x.txt", which names a file elsewhere.
bool IsPlainEntryName(const std::string& name);

// Whether the listed `entry` can be reached by its name and by nothing else: a
// plain name that is the entry's exact name and does not end in "." or " "
// (which Windows drops, so that "b." opens "b").
bool NamesExactlyItself(const platform::DirectoryEntry& entry);

}  // namespace autoclean
