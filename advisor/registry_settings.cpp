#include "advisor/registry_settings.h"

namespace advisor {
namespace {

// `key` below the current key's path; one trailing backslash of the path is
// its own, not a separator.
std::string Join(std::string path, const std::string& key) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty() || key.empty()) return path + key;
  return path + "\\" + key;
}

}  // namespace

void RegistrySettings::SetRootKey(platform::RootKey root) {
  root_ = root;
  current_.reset();
}

bool RegistrySettings::OpenKeyReadOnly(const std::string& key) {
  const std::string path = platform::IsAbsoluteKey(key) || !current_ ? key : Join(*current_, key);
  if (!values_.KeyExists(root_, path)) return false;
  current_ = path;
  return true;
}

void RegistrySettings::CloseKey() {
  current_.reset();
}

bool RegistrySettings::ValueExists(const std::string& name) {
  return current_ && values_.ValueExists(root_, *current_, name);
}

std::int32_t RegistrySettings::ReadInteger(const std::string& name) {
  if (!current_) throw platform::FailedToGetData(name);
  return static_cast<std::int32_t>(values_.ReadInteger(root_, *current_, name));
}

std::string RegistrySettings::ReadString(const std::string& name) {
  return current_ ? values_.ReadString(root_, *current_, name) : std::string();
}

}  // namespace advisor
