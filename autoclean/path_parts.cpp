#include "autoclean/path_parts.h"

namespace autoclean {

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
