#include "platform/win32/registry_calls_win.h"

#include <cstring>

#include "platform/win32/wide_text_win.h"

namespace platform {
namespace {

// The portable reads take the registry's type numbers as the platform gives them.
static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY && kRegDword == REG_DWORD &&
                  kRegDwordBigEndian == REG_DWORD_BIG_ENDIAN && kRegLink == REG_LINK && kRegMultiSz == REG_MULTI_SZ &&
                  kRegQword == REG_QWORD,
              "value type numbers");

std::wstring Units(const std::string& data) {
  std::wstring units(data.size() / sizeof(wchar_t), L'\0');
  if (!units.empty()) std::memcpy(&units[0], data.data(), units.size() * sizeof(wchar_t));
  return units;
}

}  // namespace

HKEY RootHandle(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RootKey::CurrentUser: return HKEY_CURRENT_USER;
    case RootKey::LocalMachine: return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CURRENT_USER;
}

std::optional<DWORD> MeasureValue(HKEY key, const std::wstring& name) {
  DWORD size = 0;
  if (::RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  return size;
}

// A buffer of no bytes is still given, so that the call reads rather than measures.
LONG ReadMeasured(HKEY key, const std::wstring& name, DWORD& type, std::string& data) {
  DWORD size = static_cast<DWORD>(data.size());
  char none = 0;
  const LONG status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data.empty() ? &none : &data[0]), &size);
  data.resize(status == ERROR_SUCCESS ? size : 0);
  return status;
}

// REG_MULTI_SZ too: the ANSI calls convert it as they convert the other two.
bool IsWideTextType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::string ShownData(DWORD type, const std::string& data) {
  if (!IsWideTextType(type)) return data;
  return ShownText(Units(data));
}

std::optional<std::string> ExactData(DWORD type, const std::string& data) {
  if (!IsWideTextType(type)) return data;
  if (data.size() % sizeof(wchar_t) != 0) return std::nullopt;
  return ExactText(Units(data));
}

}  // namespace platform
