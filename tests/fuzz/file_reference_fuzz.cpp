/*
 * Feeds arbitrary byte strings to the path helpers and the reference cleaner, and aborts as soon
 * as a result breaks a required property. No expected outputs are stored: results are checked
 * against the input and against one another. Each check gets the same string and leaves no state
 * behind.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "autoclean/file_reference.h"
#include "autoclean/path_parts.h"

namespace {

// Aborts instead of using assert, so the checks still run when NDEBUG is defined.
void Require(bool condition) {
  if (!condition) std::abort();
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The size test must come first: with a longer suffix the subtraction would wrap and compare would
// throw.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void CheckPathParts(const std::string& s) {
  using namespace autoclean;
  const std::string directory = DirectoryPart(s);
  const std::string file = FilePart(s);
  const std::string extension = ExtensionPart(s);
  Require(directory + file == s);
  Require(file.find_first_of("\\:") == std::string::npos);
  // With the two checks above, this allows only one split, just after the last backslash or colon:
  // "C:\a.b" gives "C:\" and "a.b".
  Require(directory.empty() || directory.back() == '\\' || directory.back() == ':');
  Require(EndsWith(file, extension));
  Require(extension.empty() || (extension[0] == '.' && extension.find('.', 1) == std::string::npos));
}

void CheckRemoveExtension(const std::string& name) {
  const std::string extension = autoclean::ExtensionPart(name);
  const std::string result = autoclean::RemoveExtension(name);
  Require(StartsWith(name, result));
  if (extension.empty()) {
    Require(result == name);
  } else {
    Require(name.compare(result.size(), extension.size(), extension) == 0);
    // Forces the cut at the first occurrence of the extension, not the last: "a.b.b" has the
    // extension ".b" and must become "a".
    Require(result.find(extension) == std::string::npos);
  }
}

void CheckWithTrailingBackslash(const std::string& path) {
  const std::string result = autoclean::WithTrailingBackslash(path);
  Require(!result.empty() && result.back() == '\\');
  // Written as additions because path.size() - 1 would wrap for an empty path.
  Require(result.size() + 1 >= path.size() && result.size() <= path.size() + 1);
  // Only one leading backslash is ever dropped, so at most two become one.
  const std::size_t first = path.find_first_not_of('\\');
  const std::size_t leading = first == std::string::npos ? path.size() : first;
  if (leading <= 2) Require(!StartsWith(result, "\\\\"));
}

void CheckCleanFileReference(const std::string& text) {
  std::string cleaned = "\x01untouched";
  if (!autoclean::CleanFileReference(text, cleaned)) {
    Require(cleaned == "\x01untouched");
    return;
  }
  Require(text.size() > 3 && text[1] == ':' && text[2] == '\\');
  Require(StartsWith(cleaned, text.substr(0, 3)));
  Require(autoclean::DirectoryPart(cleaned) == autoclean::DirectoryPart(text));
  Require(text.find_first_of("|=*") == std::string::npos);
  // The name kept is a prefix of the text's own, cut before any "^" or "%", and
  // holds no "/" or quotation mark; unless the text ends in a dot, the cut
  // extension follows it.
  const std::string tail = autoclean::FilePart(cleaned);
  std::string stem = tail;
  if (text.back() != '.') {
    const std::string extension = autoclean::ExtensionPart(cleaned);
    // The extension may come back shorter than the text's own: ".exe,0" can become ".exe".
    Require(!extension.empty() && StartsWith(autoclean::ExtensionPart(text), extension));
    Require(extension.find_first_of(" !,") == std::string::npos);
    stem = tail.substr(0, tail.size() - extension.size());
  } else {
    Require(!tail.empty());
  }
  Require(StartsWith(autoclean::FilePart(text), stem));
  Require(stem.find_first_of("^%/\"") == std::string::npos);
  std::string again;
  // Repeats the call on the same text with an empty output, so the result must not depend on what
  // the output held before.
  Require(autoclean::CleanFileReference(text, again) && again == cleaned);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckPathParts(text);
  CheckRemoveExtension(text);
  CheckWithTrailingBackslash(text);
  CheckCleanFileReference(text);
  return 0;
}
