#pragma once

#include <string>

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

}  // namespace autoclean
