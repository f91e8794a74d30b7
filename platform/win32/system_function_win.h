#pragma once

#include "platform/win32/windows.h"

namespace platform {

// A function that some versions of Windows lack, looked up by name at run time
// in a system library that every process has loaded, and typed as `Fn`;
// nullptr where that library exports none of the name. Importing it instead
// would keep the program from starting where it is missing. Only kernel32
// calls are made, so the GetTickCount64 import slot may use this too.
template <class Fn>
Fn LoadedSystemFunction(const wchar_t* library, const char* name) {
  const HMODULE module = ::GetModuleHandleW(library);
  const FARPROC found = module ? ::GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(found));
}

template <class Fn>
Fn Kernel32Function(const char* name) {
  return LoadedSystemFunction<Fn>(L"kernel32.dll", name);
}

template <class Fn>
Fn NtdllFunction(const char* name) {
  return LoadedSystemFunction<Fn>(L"ntdll.dll", name);
}

}  // namespace platform
