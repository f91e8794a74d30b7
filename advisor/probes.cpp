#include "advisor/probes.h"

#include <algorithm>

namespace advisor {
namespace {

constexpr std::uint32_t kPlatformNt = 2;
constexpr std::uint32_t kExtendedBase = 0x80000000u;

// The nominal length of the measured sleep: in milliseconds for the sleep, in
// microseconds for the divisor that turns ticks into MHz.
constexpr unsigned kMeasuredSleepMs = 500;
constexpr double kMeasuredSleepUs = 500000.0;
constexpr unsigned kSettleSleepMs = 10;

void PutBytes(std::uint32_t value, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool Bit(std::uint32_t value, int bit) {
  return ((value >> bit) & 1u) != 0;
}

}  // namespace

// Only version 4.0 is told apart by its platform: NT 4 and Windows 95 share it.
OsKind ClassifyOsVersion(const platform::OsVersion& version) {
  const std::uint32_t major = version.major;
  const std::uint32_t minor = version.minor;
  if (major == 3) return kWindowsNt3;
  if (major == 4 && minor == 0) return version.platformId == kPlatformNt ? kWindowsNt4 : kWindows95;
  if (major == 4 && minor == 10) return kWindows98;
  if (major == 4 && minor == 90) return kWindowsMe;
  if (major == 5 && minor == 0) return kWindows2000;
  if (major == 5 && minor == 1) return kWindowsXp;
  if (major == 5 && minor == 2) return kWindowsXp64;
  if (major == 6 && minor == 0) return kWindowsVista;
  if (major == 6 && minor == 1) return kWindows7;
  return kUnknownOs;
}

std::optional<OsKind> OsKindNamed(const std::string& name) {
  for (std::size_t kind = 0; kind < OsNames.size(); ++kind) {
    if (name == OsNames[kind]) return static_cast<OsKind>(kind);
  }
  return std::nullopt;
}

VendorId VendorIdFromRegisters(std::uint32_t ebx, std::uint32_t edx, std::uint32_t ecx) {
  VendorId vendor{};
  PutBytes(ebx, vendor.data());
  PutBytes(edx, vendor.data() + 4);
  PutBytes(ecx, vendor.data() + 8);
  return vendor;
}

std::string VendorText(const VendorId& vendor) {
  return std::string(vendor.begin(), std::find(vendor.begin(), vendor.end(), '\0'));
}

bool Sse2Bit(std::uint32_t edx) {
  return Bit(edx, 26);
}

bool HasExtendedFunctions(std::uint32_t highestExtended) {
  return highestExtended > kExtendedBase;
}

bool ExtendedBit31(std::uint32_t edx) {
  return Bit(edx, 31);
}

std::uint8_t ProcessorCountByte(std::uint32_t processors) {
  return static_cast<std::uint8_t>(processors & 0xFF);
}

double CpuMhzFromCounter(std::uint64_t first, std::uint64_t second) {
  const auto ticks = static_cast<std::uint32_t>(second - first);
  return ticks / kMeasuredSleepUs;
}

std::string LoginNameFrom(bool succeeded, const std::string& buffer) {
  if (!succeeded) return std::string();
  return buffer.substr(0, buffer.find('\0'));
}

OsKind GetOsKind(platform::SystemInfo& system) {
  platform::OsVersion version;
  if (!system.WindowsVersion(version)) return kUnknownOs;
  return ClassifyOsVersion(version);
}

std::string GetOsName(platform::SystemInfo& system) {
  return OsNames[GetOsKind(system)];
}

VendorId GetCpuVendorId(platform::SystemInfo& system) {
  const platform::CpuidRegisters r = system.Cpuid(0);
  return VendorIdFromRegisters(r.ebx, r.edx, r.ecx);
}

bool HasSse2(platform::SystemInfo& system) {
  return Sse2Bit(system.Cpuid(1).edx);
}

bool HasExtendedBit31(platform::SystemInfo& system) {
  if (!HasExtendedFunctions(system.Cpuid(kExtendedBase).eax)) return false;
  return ExtendedBit31(system.Cpuid(kExtendedBase + 1).edx);
}

std::uint8_t GetProcessorCount(platform::SystemInfo& system) {
  return ProcessorCountByte(system.ProcessorCount());
}

// Whether the raised priorities were granted is not looked at: without them
// the measurement runs at whatever priority there is.
double MeasureCpuMhz(platform::SystemInfo& system) {
  const std::uint32_t processClass = system.ProcessPriorityClass();
  const int threadPriority = system.ThreadPriority();
  system.SetProcessPriorityClass(platform::kRealtimePriorityClass);
  system.SetThreadPriority(platform::kThreadPriorityTimeCritical);
  system.Sleep(kSettleSleepMs);
  const std::uint64_t first = system.TimeStampCounter();
  system.Sleep(kMeasuredSleepMs);
  const std::uint64_t second = system.TimeStampCounter();
  system.SetThreadPriority(threadPriority);
  system.SetProcessPriorityClass(processClass);
  return CpuMhzFromCounter(first, second);
}

std::string GetLoginName(platform::SystemInfo& system) {
  std::string buffer;
  const bool succeeded = system.UserName(buffer);
  return LoginNameFrom(succeeded, buffer);
}

}  // namespace advisor
