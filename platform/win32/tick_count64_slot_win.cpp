// The posix thread library that mingw-w64 links into every program calls
// GetTickCount64 through its import slot, and Windows XP exports no such
// function: a program that imports it does not start there. This file defines
// that slot itself, so the linker never takes it from kernel32's import
// library. It points at a function that calls the system's GetTickCount64
// where there is one and extends GetTickCount past its wrap where there is not.
// The slot must be an object of each program (see CMakeLists.txt), and
// scripts/check-imports.sh fails should the import ever come back.

#include <atomic>
#include <cstdint>

#include "platform/tick_count.h"
#include "platform/win32/system_function_win.h"
#include "platform/win32/windows.h"

namespace {

using TickCount64 = ULONGLONG(WINAPI*)();

// Threads may race here: each one's reading only ever moves the shared count forward.
ULONGLONG WINAPI ExtendedGetTickCount() {
  static std::atomic<std::uint64_t> last{0};
  std::uint64_t seen = last.load();
  for (;;) {
    const std::uint64_t next = platform::ExtendTickCount(seen, ::GetTickCount());
    if (last.compare_exchange_weak(seen, next)) return next;
  }
}

TickCount64 Resolve() {
  const TickCount64 system = platform::Kernel32Function<TickCount64>("GetTickCount64");
  return system ? system : &ExtendedGetTickCount;
}

// Resolved on the first call; a thread that finds nothing yet resolves the same answer again.
ULONGLONG WINAPI ResolvedGetTickCount64() {
  static std::atomic<TickCount64> resolved{nullptr};
  TickCount64 call = resolved.load(std::memory_order_acquire);
  if (!call) {
    call = Resolve();
    resolved.store(call, std::memory_order_release);
  }
  return call();
}

}  // namespace

// The slot's name is the one the compiler gives an imported GetTickCount64:
// decorated as a stdcall function on i686, plain on x86_64.
#if defined(__i386__)
#define VELTRANA_TICK_COUNT64_SLOT "__imp__GetTickCount64@0"
#else
#define VELTRANA_TICK_COUNT64_SLOT "__imp_GetTickCount64"
#endif

extern "C" {
extern const TickCount64 veltranaTickCount64Slot __asm__(VELTRANA_TICK_COUNT64_SLOT);
const TickCount64 veltranaTickCount64Slot = &ResolvedGetTickCount64;
}
