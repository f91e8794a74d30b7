#include "platform/win32/system_info_win.h"

#include <cpuid.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstddef>

#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

// The records the callers of these queries have always passed, in their wide
// form: the version record without the service-pack fields of its Ex form
// (148 bytes in ANSI), and the display-device record up to its state flags
// (168 bytes in ANSI).
constexpr DWORD kVersionRecordSize = sizeof(OSVERSIONINFOW);
constexpr DWORD kDisplayRecordSize = offsetof(DISPLAY_DEVICEW, DeviceID);
static_assert(offsetof(OSVERSIONINFOW, szCSDVersion) == offsetof(OSVERSIONINFOA, szCSDVersion) &&
                  sizeof(OSVERSIONINFOA) == 148,
              "the wide version record is the 148-byte one with a wide service-pack text");
static_assert(offsetof(DISPLAY_DEVICEA, DeviceID) == 168, "the display record ends at StateFlags");

constexpr DWORD kUserNameBuffer = 1024;

}  // namespace

bool Win32SystemInfo::WindowsVersion(OsVersion& version) {
  OSVERSIONINFOW record = {};
  record.dwOSVersionInfoSize = kVersionRecordSize;
  if (!::GetVersionExW(&record)) return false;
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

// The name is only shown: a letter Windows-1251 lacks is shown as "?".
bool Win32SystemInfo::UserName(std::string& buffer) {
  wchar_t name[kUserNameBuffer] = {};
  DWORD size = kUserNameBuffer - 1;
  if (!::GetUserNameW(name, &size)) return false;
  buffer = ShownText(name, std::min<DWORD>(size, kUserNameBuffer));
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
// The device string is only shown, as UserName's name is.
bool Win32SystemInfo::FirstDisplayDevice(std::string& deviceString) {
  DISPLAY_DEVICEW device = {};
  device.cb = kDisplayRecordSize;
  if (!::EnumDisplayDevicesW(nullptr, 0, &device, 0)) return false;
  const wchar_t* text = device.DeviceString;
  const wchar_t* end = std::find(text, text + sizeof device.DeviceString / sizeof(wchar_t), L'\0');
  deviceString = ShownText(text, static_cast<std::size_t>(end - text));
  return true;
}

ScreenSize Win32SystemInfo::PrimaryScreenSize() {
  return ScreenSize{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace platform
