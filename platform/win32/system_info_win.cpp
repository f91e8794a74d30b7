#include "platform/win32/system_info_win.h"

#include <cpuid.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstddef>

#include "platform/win32/windows.h"

namespace platform {
namespace {

// The record sizes the callers of these queries have always passed: the
// version record without the service-pack fields of its Ex form, and the
// display-device record up to its state flags.
constexpr DWORD kVersionRecordSize = 148;
constexpr DWORD kDisplayRecordSize = 168;
static_assert(sizeof(OSVERSIONINFOA) == kVersionRecordSize, "OSVERSIONINFOA is the 148-byte record");
static_assert(offsetof(DISPLAY_DEVICEA, DeviceID) == kDisplayRecordSize, "the display record ends at StateFlags");

constexpr DWORD kUserNameBuffer = 1024;

}  // namespace

bool Win32SystemInfo::WindowsVersion(OsVersion& version) {
  OSVERSIONINFOA record = {};
  record.dwOSVersionInfoSize = kVersionRecordSize;
  if (!::GetVersionExA(&record)) return false;
  version.major = record.dwMajorVersion;
  version.minor = record.dwMinorVersion;
  version.platformId = record.dwPlatformId;
  return true;
}

CpuidRegisters Win32SystemInfo::Cpuid(std::uint32_t function) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid_count(function, 0, eax, ebx, ecx, edx);
  return CpuidRegisters{eax, ebx, ecx, edx};
}

std::uint32_t Win32SystemInfo::ProcessorCount() {
  SYSTEM_INFO info = {};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

std::uint32_t Win32SystemInfo::ProcessPriorityClass() {
  return ::GetPriorityClass(::GetCurrentProcess());
}

bool Win32SystemInfo::SetProcessPriorityClass(std::uint32_t priorityClass) {
  return ::SetPriorityClass(::GetCurrentProcess(), priorityClass) != FALSE;
}

int Win32SystemInfo::ThreadPriority() {
  return ::GetThreadPriority(::GetCurrentThread());
}

bool Win32SystemInfo::SetThreadPriority(int priority) {
  return ::SetThreadPriority(::GetCurrentThread(), priority) != FALSE;
}

void Win32SystemInfo::Sleep(unsigned milliseconds) {
  ::Sleep(milliseconds);
}

std::uint64_t Win32SystemInfo::TimeStampCounter() {
  return __rdtsc();
}

bool Win32SystemInfo::UserName(std::string& buffer) {
  char name[kUserNameBuffer] = {};
  DWORD size = kUserNameBuffer - 1;
  if (!::GetUserNameA(name, &size)) return false;
  buffer.assign(name, std::min<DWORD>(size, kUserNameBuffer));
  return true;
}

std::uint64_t Win32SystemInfo::TotalPhysicalMemory() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

// The record is the full structure, so a system that fills more than it was
// told still writes into memory of ours.
bool Win32SystemInfo::FirstDisplayDevice(std::string& deviceString) {
  DISPLAY_DEVICEA device = {};
  device.cb = kDisplayRecordSize;
  if (!::EnumDisplayDevicesA(nullptr, 0, &device, 0)) return false;
  const char* text = device.DeviceString;
  deviceString.assign(text, std::find(text, text + sizeof device.DeviceString, '\0'));
  return true;
}

ScreenSize Win32SystemInfo::PrimaryScreenSize() {
  return ScreenSize{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace platform
