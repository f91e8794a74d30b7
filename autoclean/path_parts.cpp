#include "autoclean/path_parts.h"

#include <vector>

namespace autoclean {

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Windows drops trailing dots and spaces of a component, so "..." and ". " name
// the folder above or the folder itself.
bool IsDotsAndSpaces(const std::string& component) {
  return component.find_first_not_of(". ") == std::string::npos;
}

}  // namespace

bool IsFolderOfItsOwn(const std::string& folder) {
  std::vector<std::string> components;
  std::string current;
  for (char c : folder) {
    if (IsSeparator(c)) {
      components.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  components.push_back(current);
  while (!components.empty() && components.back().empty()) components.pop_back();

  std::size_t first;  // the first component below the root
  const bool onDrive =
      !components.empty() && components[0].size() == 2 && components[0][1] == ':' && IsAsciiLetter(components[0][0]);
  const bool onShare = components.size() >= 4 && components[0].empty() && components[1].empty() &&
                       !components[2].empty() && !components[3].empty();
  if (onDrive) {
    first = 1;
  } else if (onShare) {
    // "\\?\" and "\\.\" name devices, not servers.
    if (components[2] == "?" || components[2] == ".") return false;
    first = 4;
  } else {
    return false;
  }
  if (components.size() <= first) return false;
  for (std::size_t i = first; i < components.size(); ++i) {
    if (components[i].empty() || IsDotsAndSpaces(components[i])) return false;
  }
  return true;
}

bool IsPlainEntryName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

bool NamesExactlyItself(const platform::DirectoryEntry& entry) {
  if (!entry.exact || !IsPlainEntryName(entry.name)) return false;
  const char last = entry.name.back();
  return last != '.' && last != ' ';
}

std::string DirectoryPart(const std::string& s) {
  const auto pos = s.find_last_of("\\:");
  return pos == std::string::npos ? std::string() : s.substr(0, pos + 1);
}

std::string FilePart(const std::string& s) {
  const auto pos = s.find_last_of("\\:");
  return pos == std::string::npos ? s : s.substr(pos + 1);
}

std::string ExtensionPart(const std::string& s) {
  const auto pos = s.find_last_of(".\\:");
  if (pos == std::string::npos || s[pos] != '.') return std::string();
  return s.substr(pos);
}

std::string WithTrailingBackslash(const std::string& path) {
  std::string result = path.empty() || path.back() != '\\' ? path + "\\" : path;
  if (result.size() > 1 && result[0] == '\\' && result[1] == '\\') result.erase(0, 1);
  return result;
}

}  // namespace autoclean
