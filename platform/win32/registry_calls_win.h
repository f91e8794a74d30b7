#pragma once

#include <optional>
#include <string>

#include "platform/registry.h"
#include "platform/win32/windows.h"

namespace platform {

// What the access objects (Win32Registry) and the single reads
// (Win32RegistryValues) ask of the registry alike, through the wide calls.

// The predefined key that stands for `root`.
HKEY RootHandle(RootKey root);

// The size in bytes of the data of the value `name` of `key`; nothing when the
// value is not there.
std::optional<DWORD> MeasureValue(HKEY key, const std::wstring& name);

// Reads the value into `data`, whose size is what it was measured at, and
// leaves `data` as long as what was read; the status of the read. Data that
// grew since it was measured no longer fits and fails the read.
LONG ReadMeasured(HKEY key, const std::wstring& name, DWORD& type, std::string& data);

// Whether the registry keeps data of `type` as UTF-16 text.
bool IsWideTextType(DWORD type);

// Data as read by the wide calls, as the program holds it: a text type's
// UTF-16 in Windows-1251, "?" for each character the code page lacks (an odd
// last byte is no character and is dropped); any other type unchanged.
std::string ShownData(DWORD type, const std::string& data);

// The same when every character converts exactly and there is no odd last
// byte; nothing otherwise.
std::optional<std::string> ExactData(DWORD type, const std::string& data);

}  // namespace platform
