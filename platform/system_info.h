#pragma once

#include <cstdint>
#include <string>

#include "platform/screen_size.h"
#include "platform/sleeper.h"

namespace platform {

// Priorities with the platform's numbers, for the callers that raise them.
constexpr std::uint32_t kRealtimePriorityClass = 0x100;
constexpr int kThreadPriorityTimeCritical = 15;

// The fields of the Windows version record that tell the version apart.
struct OsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t platformId = 0;
};

// The four result registers of one CPUID function.
struct CpuidRegisters {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
};

// What the advisor asks of the running system and of the processor. Text is
// single-byte Windows-1251, "?" for a character it lacks (the texts are only
// shown); no operation throws.
class SystemInfo : public Sleeper {
 public:
  // Fills `version` from GetVersionEx on the version record without its Ex
  // fields (148 bytes in its ANSI form); false, with `version` untouched,
  // when the call fails.
  virtual bool WindowsVersion(OsVersion& version) = 0;

  // The registers CPUID leaves for `function` (sub-function 0), executed
  // whatever the processor reports as its highest function.
  virtual CpuidRegisters Cpuid(std::uint32_t function) = 0;

  // The number of processors as GetSystemInfo reports it.
  virtual std::uint32_t ProcessorCount() = 0;

  // The priority class of this process; 0 when it cannot be read.
  virtual std::uint32_t ProcessPriorityClass() = 0;

  // Asks for `priorityClass` for this process; true when it was granted.
  virtual bool SetProcessPriorityClass(std::uint32_t priorityClass) = 0;

  // The priority of the calling thread, as GetThreadPriority answers it.
  virtual int ThreadPriority() = 0;

  // Asks for `priority` for the calling thread; true when it was granted.
  virtual bool SetThreadPriority(int priority) = 0;

  // The processor's 64-bit time-stamp counter.
  virtual std::uint64_t TimeStampCounter() = 0;

  // Asks GetUserName with a buffer of 1024 characters of which it may fill
  // 1023; true on success, and then `buffer` holds the characters the call
  // reported written, its terminator included; untouched on failure.
  virtual bool UserName(std::string& buffer) = 0;

  // The total physical memory in bytes, in full 64 bits; 0 when it cannot be asked.
  virtual std::uint64_t TotalPhysicalMemory() = 0;

  // Fills `deviceString` with the device string of display device 0 (up to
  // its first NUL, at most 128 characters); false, with `deviceString`
  // untouched, when there is no such device.
  virtual bool FirstDisplayDevice(std::string& deviceString) = 0;

  // The primary screen's width and height in pixels.
  virtual ScreenSize PrimaryScreenSize() = 0;
};

}  // namespace platform
