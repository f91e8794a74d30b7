#pragma once

#include <optional>
#include <string>

#include "platform/registry.h"
#include "platform/win32/windows.h"

namespace platform {

// What the access objects (Win32Registry) and the single reads
// (Win32RegistryValues) ask of the registry alike.

// The predefined key that stands for `root`.
HKEY RootHandle(RootKey root);

// The size of the data of the value `name` of `key`, by its ANSI or its wide
// name; nothing when the value is not there.
std::optional<DWORD> MeasureValue(HKEY key, const char* name);
std::optional<DWORD> MeasureValue(HKEY key, const wchar_t* name);

// Reads the value into `data`, whose size is what it was measured at, and
// leaves `data` as long as what was read; the status of the read. Data that
// grew since it was measured no longer fits and fails the read.
LONG ReadMeasured(HKEY key, const char* name, DWORD& type, std::string& data);
LONG ReadMeasured(HKEY key, const wchar_t* name, DWORD& type, std::string& data);

}  // namespace platform
