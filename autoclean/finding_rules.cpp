#include "autoclean/finding_rules.h"

#include "platform/text.h"

namespace autoclean {
namespace {

// Whether `prefix` begins `name` and ends there or at a backslash of it.
// Registry names compare without case, as Windows lowers the letters of code page 1251.
bool IsPrefixKey(const std::string& prefix, const std::string& name) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (platform::Cp1251Lower(prefix[i]) != platform::Cp1251Lower(name[i])) return false;
  }
  return name.size() == prefix.size() || name[prefix.size()] == '\\';
}

}  // namespace

bool IsEmptyExtensionKey(platform::RegistryKey& key, const std::string& keyPath, const std::string& keyName) {
  if (keyName.empty() || keyName[0] != '.' || keyPath != "\\" + keyName) return false;
  // The name lists hold an entry for every value and subkey, so they are
  // empty exactly when the counts are 0.
  const platform::KeyInfo info = key.GetKeyInfo();
  return info.values == 0 && info.subKeys == 0;
}

bool SameOrNested(const std::string& a, const std::string& b) {
  return IsPrefixKey(a, b) || IsPrefixKey(b, a);
}

bool HoldsText(const platform::ExactValue& value, const std::string& text) {
  return value.type == platform::kRegSz && !value.data.empty() && value.data.back() == '\0' &&
         platform::TextOf(value.data) == text;
}

}  // namespace autoclean
