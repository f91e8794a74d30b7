#include "platform/win32/registry_calls_win.h"

namespace platform {
namespace {

// The portable reads take the registry's type numbers as the platform gives them.
static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY &&
                  kRegDword == REG_DWORD && kRegDwordBigEndian == REG_DWORD_BIG_ENDIAN && kRegLink == REG_LINK &&
                  kRegMultiSz == REG_MULTI_SZ && kRegQword == REG_QWORD,
              "value type numbers");

LONG QueryValue(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size) {
  return ::RegQueryValueExA(key, name, nullptr, type, data, size);
}

LONG QueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data, DWORD* size) {
  return ::RegQueryValueExW(key, name, nullptr, type, data, size);
}

template <class Char>
std::optional<DWORD> Measure(HKEY key, const Char* name) {
  DWORD size = 0;
  if (QueryValue(key, name, nullptr, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  return size;
}

// A buffer of no bytes is still given, so that the call reads rather than measures.
template <class Char>
LONG Read(HKEY key, const Char* name, DWORD& type, std::string& data) {
  DWORD size = static_cast<DWORD>(data.size());
  const LONG status = QueryValue(key, name, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
  data.resize(status == ERROR_SUCCESS ? size : 0);
  return status;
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

std::optional<DWORD> MeasureValue(HKEY key, const char* name) {
  return Measure(key, name);
}

std::optional<DWORD> MeasureValue(HKEY key, const wchar_t* name) {
  return Measure(key, name);
}

LONG ReadMeasured(HKEY key, const char* name, DWORD& type, std::string& data) {
  return Read(key, name, type, data);
}

LONG ReadMeasured(HKEY key, const wchar_t* name, DWORD& type, std::string& data) {
  return Read(key, name, type, data);
}

}  // namespace platform
