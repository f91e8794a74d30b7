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

}  // namespace autoclean
