#pragma once

#include "platform/system_info.h"

namespace platform {

// The running system through the kernel, user and advapi calls, and the
// processor through the compiler's CPUID and RDTSC intrinsics.
class Win32SystemInfo : public SystemInfo {
 public:
  bool WindowsVersion(OsVersion& version) override;
  CpuidRegisters Cpuid(std::uint32_t function) override;
  std::uint32_t ProcessorCount() override;
  std::uint32_t ProcessPriorityClass() override;
  bool SetProcessPriorityClass(std::uint32_t priorityClass) override;
  int ThreadPriority() override;
  bool SetThreadPriority(int priority) override;
  void Sleep(unsigned milliseconds) override;
  std::uint64_t TimeStampCounter() override;
  bool UserName(std::string& buffer) override;
  std::uint64_t TotalPhysicalMemory() override;
  bool FirstDisplayDevice(std::string& deviceString) override;
  ScreenSize PrimaryScreenSize() override;
};

}  // namespace platform
