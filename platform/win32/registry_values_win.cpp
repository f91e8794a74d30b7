#include "platform/win32/registry_values_win.h"

#include <vector>

#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

HKEY RootHandle(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RootKey::CurrentUser: return HKEY_CURRENT_USER;
    case RootKey::LocalMachine: return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CURRENT_USER;
}

bool IsAbsolute(const std::string& key) {
  return !key.empty() && key[0] == '\\';
}

std::string Below(const std::string& key) {
  return IsAbsolute(key) ? key.substr(1) : key;
}

ValueType TypeOf(DWORD type) {
  if (type == REG_SZ) return ValueType::String;
  if (type == REG_EXPAND_SZ) return ValueType::ExpandString;
  return ValueType::Other;
}

// Every read-only open the access objects try includes the right to query
// values, so asking for that alone opens whatever they would open.
UniqueKey OpenForQuery(RootKey root, const std::string& path) {
  UniqueKey key;
  if (::RegOpenKeyExA(RootHandle(root), Below(path).c_str(), 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
    key.forget();
  }
  return key;
}

RegistryError FailedToGetData(const std::string& name) {
  return RegistryError("Failed to get data for '" + name + "'");
}

RegistryError InvalidDataType(const std::string& name) {
  return RegistryError("Invalid data type for '" + name + "'");
}

}  // namespace

bool Win32RegistryValues::KeyExists(RootKey root, const std::string& path) {
  return static_cast<bool>(OpenForQuery(root, path));
}

bool Win32RegistryValues::ValueExists(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  return key && ::RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

ValueType Win32RegistryValues::GetDataType(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  DWORD type = 0;
  if (!key || ::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
    return ValueType::Missing;
  }
  return TypeOf(type);
}

std::string Win32RegistryValues::ReadString(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  DWORD size = 0;
  if (!key || ::RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
      size == 0) {
    return std::string();
  }
  std::vector<char> data(size);
  DWORD type = 0;
  if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS) {
    throw FailedToGetData(name);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw InvalidDataType(name);
  const std::string text(data.data(), size);
  return text.substr(0, text.find('\0'));
}

std::uint32_t Win32RegistryValues::ReadInteger(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  if (!key || ::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS) {
    throw FailedToGetData(name);
  }
  if (type != REG_DWORD) throw InvalidDataType(name);
  return data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

}  // namespace platform
