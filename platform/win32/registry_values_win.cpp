#include "platform/win32/registry_values_win.h"

#include <optional>
#include <string_view>

#include "platform/win32/registry_calls_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"

namespace platform {
namespace {

// Every read-only open the access objects try includes the right to query
// values, so asking for that alone opens whatever they would open.
UniqueKey OpenForQuery(RootKey root, const std::string& path) {
  UniqueKey key;
  if (::RegOpenKeyExW(RootHandle(root), Wide(WithoutLeadingBackslash(path)).c_str(), 0, KEY_QUERY_VALUE,
                      key.receive()) != ERROR_SUCCESS) {
    key.forget();
  }
  return key;
}

}  // namespace

bool Win32RegistryValues::KeyExists(RootKey root, const std::string& path) {
  return static_cast<bool>(OpenForQuery(root, path));
}

bool Win32RegistryValues::ValueExists(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  return key && ::RegQueryValueExW(key.get(), Wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

ValueType Win32RegistryValues::GetDataType(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  DWORD type = 0;
  if (!key || ::RegQueryValueExW(key.get(), Wide(name).c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
    return ValueType::Missing;
  }
  return KindOf(type);
}

std::string Win32RegistryValues::ReadString(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  const std::wstring wideName = Wide(name);
  const std::optional<DWORD> size = key ? MeasureValue(key.get(), wideName) : std::nullopt;
  if (!size || *size == 0) return std::string();
  std::string data(*size, '\0');
  DWORD type = 0;
  if (ReadMeasured(key.get(), wideName, type, data) != ERROR_SUCCESS) throw FailedToGetData(name);
  return StringText(name, type, ShownData(type, data));
}

std::uint32_t Win32RegistryValues::ReadInteger(RootKey root, const std::string& path, const std::string& name) {
  const UniqueKey key = OpenForQuery(root, path);
  // The four-byte limit applies to the data as the program holds it, so that
  // a short text is of the wrong type, as it always was, not too long.
  const std::wstring wideName = Wide(name);
  const std::optional<DWORD> size = key ? MeasureValue(key.get(), wideName) : std::nullopt;
  if (!size) throw FailedToGetData(name);
  std::string data(*size, '\0');
  DWORD type = 0;
  if (ReadMeasured(key.get(), wideName, type, data) != ERROR_SUCCESS) throw FailedToGetData(name);
  const std::string held = ShownData(type, data);
  if (held.size() > 4) throw FailedToGetData(name);
  return IntegerData(name, type, held);
}

}  // namespace platform
