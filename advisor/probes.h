#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/system_info.h"

namespace advisor {

// The Windows version as a number: 0 when it is not recognised, else an index
// into OsNames.
using OsKind = std::uint8_t;

inline constexpr OsKind kUnknownOs = 0;
inline constexpr OsKind kWindows95 = 1;
inline constexpr OsKind kWindows98 = 2;
inline constexpr OsKind kWindowsMe = 3;
inline constexpr OsKind kWindowsNt3 = 4;
inline constexpr OsKind kWindowsNt4 = 5;
inline constexpr OsKind kWindows2000 = 6;
inline constexpr OsKind kWindowsXp = 7;
inline constexpr OsKind kWindowsXp64 = 8;  // and Server 2003
inline constexpr OsKind kWindowsVista = 9;
inline constexpr OsKind kWindows7 = 10;

// The display name of each OS kind.
inline constexpr std::array<const char*, 11> OsNames = {
    "НЕИЗВЕСТНАЯ ОС",            // 0
    "Windows 95",                // 1
    "Windows 98",                // 2
    "Windows ME",                // 3
    "Windows NT 3",              // 4
    "Windows NT 4",              // 5
    "Windows 2000",              // 6
    "Windows XP",                // 7
    "Windows XP64/Server 2003",  // 8
    "Windows Vista",             // 9
    "Windows 7",                 // 10
};

// The processor's vendor identification: 12 bytes, no terminator.
using VendorId = std::array<char, 12>;

// The probes' logic, as plain functions of what the platform answers.

// The OS kind of a version record that was read.
OsKind ClassifyOsVersion(const platform::OsVersion& version);

// The OS kind whose display name is `name` exactly; nothing for any other text.
std::optional<OsKind> OsKindNamed(const std::string& name);

// EBX, then EDX, then ECX of CPUID function 0, each lowest-order byte first.
VendorId VendorIdFromRegisters(std::uint32_t ebx, std::uint32_t edx, std::uint32_t ecx);

// The vendor identification as text: up to its first NUL, or all 12 bytes.
std::string VendorText(const VendorId& vendor);

// Bit 26 of EDX of CPUID function 1.
bool Sse2Bit(std::uint32_t edx);

// True when the highest extended function, as CPUID 0x80000000 gives it in
// EAX, lies strictly above 0x80000000.
bool HasExtendedFunctions(std::uint32_t highestExtended);

// Bit 31 of EDX of CPUID function 0x80000001.
bool ExtendedBit31(std::uint32_t edx);

// The processor count as the advisor keeps it: modulo 256.
std::uint8_t ProcessorCountByte(std::uint32_t processors);

// MHz from two counter readings 500 ms apart: the low 32 bits of their
// difference, as ticks per microsecond of the nominal sleep.
double CpuMhzFromCounter(std::uint64_t first, std::uint64_t second);

// The login name from what GetUserNameA left: up to the first NUL, and empty
// when the call failed.
std::string LoginNameFrom(bool succeeded, const std::string& buffer);

// The probes: each asks the platform again on every call and keeps nothing.

OsKind GetOsKind(platform::SystemInfo& system);
std::string GetOsName(platform::SystemInfo& system);
VendorId GetCpuVendorId(platform::SystemInfo& system);
bool HasSse2(platform::SystemInfo& system);
// Bit 31 of CPUID 0x80000001 (3DNow! on AMD), asked only when the processor
// has extended functions above 0x80000000.
bool HasExtendedBit31(platform::SystemInfo& system);
std::uint8_t GetProcessorCount(platform::SystemInfo& system);
// Counts time-stamp ticks over a 500 ms sleep at real-time priority, as far as
// the platform grants it, and puts both priorities back, the thread's first.
// Blocks the calling thread for about 510 ms.
double MeasureCpuMhz(platform::SystemInfo& system);
std::string GetLoginName(platform::SystemInfo& system);

}  // namespace advisor
