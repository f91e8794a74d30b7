#include "advisor/probes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_system_info.h"

namespace advisor {
namespace {

using Calls = std::vector<std::string>;

struct VersionCase {
  std::optional<platform::OsVersion> version;  // nullopt: the query fails
  OsKind kind;
  const char* name;
};

const VersionCase kVersionCases[] = {
    {platform::OsVersion{4, 0, 2}, 5, "Windows NT 4"},   {platform::OsVersion{4, 0, 1}, 1, "Windows 95"},
    {platform::OsVersion{4, 0, 0}, 1, "Windows 95"},     {platform::OsVersion{3, 51, 2}, 4, "Windows NT 3"},
    {platform::OsVersion{3, 51, 1}, 4, "Windows NT 3"},  {platform::OsVersion{3, 10, 0}, 4, "Windows NT 3"},
    {platform::OsVersion{4, 10, 1}, 2, "Windows 98"},    {platform::OsVersion{4, 10, 2}, 2, "Windows 98"},
    {platform::OsVersion{4, 90, 1}, 3, "Windows ME"},    {platform::OsVersion{4, 3, 1}, 0, "НЕИЗВЕСТНАЯ ОС"},
    {platform::OsVersion{4, 3, 2}, 0, "НЕИЗВЕСТНАЯ ОС"}, {platform::OsVersion{5, 0, 2}, 6, "Windows 2000"},
    {platform::OsVersion{5, 1, 2}, 7, "Windows XP"},     {platform::OsVersion{5, 2, 2}, 8, "Windows XP64/Server 2003"},
    {platform::OsVersion{5, 3, 2}, 0, "НЕИЗВЕСТНАЯ ОС"}, {platform::OsVersion{6, 0, 2}, 9, "Windows Vista"},
    {platform::OsVersion{6, 1, 2}, 10, "Windows 7"},     {platform::OsVersion{6, 2, 2}, 0, "НЕИЗВЕСТНАЯ ОС"},
    {platform::OsVersion{6, 3, 2}, 0, "НЕИЗВЕСТНАЯ ОС"}, {platform::OsVersion{7, 0, 2}, 0, "НЕИЗВЕСТНАЯ ОС"},
    {platform::OsVersion{7, 1, 2}, 0, "НЕИЗВЕСТНАЯ ОС"}, {platform::OsVersion{10, 0, 2}, 0, "НЕИЗВЕСТНАЯ ОС"},
    {platform::OsVersion{2, 0, 0}, 0, "НЕИЗВЕСТНАЯ ОС"}, {std::nullopt, 0, "НЕИЗВЕСТНАЯ ОС"},
};

std::string Describe(const std::optional<platform::OsVersion>& version) {
  if (!version) return "failed query";
  return std::to_string(version->major) + "." + std::to_string(version->minor) + " on platform " +
         std::to_string(version->platformId);
}

TEST(OsKindTest, ClassifiesEachVersionAsTheTableSays) {
  for (const VersionCase& c : kVersionCases) {
    fake::FakeSystemInfo system;
    system.version = c.version;
    EXPECT_EQ(GetOsKind(system), c.kind) << Describe(c.version);
    EXPECT_EQ(GetOsName(system), c.name) << Describe(c.version);
  }
}

TEST(OsKindTest, AsksForTheVersionOnEveryCall) {
  fake::FakeSystemInfo system;
  system.version = platform::OsVersion{5, 1, 2};
  EXPECT_EQ(GetOsName(system), "Windows XP");
  system.version = platform::OsVersion{6, 1, 2};
  EXPECT_EQ(GetOsName(system), "Windows 7");
  EXPECT_EQ(system.calls, (Calls{"WindowsVersion", "WindowsVersion"}));
}

// Register values as processors report them (EBX, EDX, ECX of function 0).
struct VendorCase {
  std::uint32_t ebx, edx, ecx;
  std::string text;
};

const VendorCase kVendorCases[] = {
    {0x756E6547, 0x49656E69, 0x6C65746E, "GenuineIntel"},
    {0x68747541, 0x69746E65, 0x444D4163, "AuthenticAMD"},
    {0x69727943, 0x736E4978, 0x64616574, "CyrixInstead"},
    {0x746E6543, 0x48727561, 0x736C7561, "CentaurHauls"},
    // "SiS SiS SiS" with its twelfth byte NUL.
    {0x20536953, 0x20536953, 0x00536953, "SiS SiS SiS"},
    // A NUL early on ends the text there.
    {0x00006548, 0x49656E69, 0x6C65746E, "He"},
    {0, 0, 0, ""},
};

TEST(CpuVendorTest, StoresEbxEdxEcxLowestByteFirst) {
  for (const VendorCase& c : kVendorCases) {
    fake::FakeSystemInfo system;
    system.cpuid[0] = platform::CpuidRegisters{0x0D, c.ebx, c.ecx, c.edx};
    const VendorId vendor = GetCpuVendorId(system);
    EXPECT_EQ(VendorText(vendor), c.text) << c.text;
    EXPECT_EQ(system.calls, (Calls{"Cpuid 0x0"})) << c.text;
  }
}

TEST(CpuVendorTest, KeepsAllTwelveBytes) {
  const VendorId vendor = VendorIdFromRegisters(0x20536953, 0x20536953, 0x00536953);
  EXPECT_EQ(std::string(vendor.begin(), vendor.end()), std::string("SiS SiS SiS\0", 12));
}

struct FeatureCase {
  std::uint32_t edx;
  bool set;
};

TEST(Sse2Test, ReadsBit26OfEdxOnly) {
  const FeatureCase cases[] = {
      {1u << 26, true},  {0xFFFFFFFFu, true}, {0xFFFFFFFFu & ~(1u << 26), false},
      {1u << 25, false}, {1u << 27, false},   {0, false},
  };
  for (const FeatureCase& c : cases) {
    fake::FakeSystemInfo system;
    // The other registers are all ones, so a test of the wrong one shows.
    system.cpuid[1] = platform::CpuidRegisters{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, c.edx};
    EXPECT_EQ(HasSse2(system), c.set) << std::hex << c.edx;
    EXPECT_EQ(system.calls, (Calls{"Cpuid 0x1"}));
  }
}

struct ExtendedCase {
  const char* what;
  std::uint32_t highest;  // EAX of 0x80000000
  std::uint32_t edx;      // EDX of 0x80000001
  bool set;
  bool asksSecond;
};

TEST(ExtendedBit31Test, AsksTheExtendedFunctionOnlyAboveItsBase) {
  const ExtendedCase cases[] = {
      {"exactly 0x80000000", 0x80000000, 0x80000000, false, false},
      {"below it", 0x7FFFFFFF, 0x80000000, false, false},
      {"no extended functions", 0, 0xFFFFFFFF, false, false},
      {"above it, bit 31 set", 0x80000001, 0x80000000, true, true},
      {"above it, bit 31 clear", 0x80000008, 0x7FFFFFFF, false, true},
      {"the highest there is", 0xFFFFFFFF, 0x80000000, true, true},
  };
  for (const ExtendedCase& c : cases) {
    fake::FakeSystemInfo system;
    system.cpuid[0x80000000] = platform::CpuidRegisters{c.highest, 0, 0, 0};
    system.cpuid[0x80000001] = platform::CpuidRegisters{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, c.edx};
    EXPECT_EQ(HasExtendedBit31(system), c.set) << c.what;
    Calls expected = {"Cpuid 0x80000000"};
    if (c.asksSecond) expected.push_back("Cpuid 0x80000001");
    EXPECT_EQ(system.calls, expected) << c.what;
  }
}

TEST(ProcessorCountTest, KeepsTheCountModulo256) {
  const std::pair<std::uint32_t, int> cases[] = {{1, 1}, {2, 2}, {255, 255}, {256, 0}, {300, 44}, {0, 0}};
  for (const auto& c : cases) {
    fake::FakeSystemInfo system;
    system.processors = c.first;
    EXPECT_EQ(GetProcessorCount(system), c.second) << c.first;
  }
}

struct ClockCase {
  std::uint64_t first, second;
  double mhz;
};

TEST(CpuClockTest, DividesTheLow32BitsOfTheDifferenceBy500000) {
  const std::uint64_t k2To32 = 1ull << 32;
  const ClockCase cases[] = {
      {1000, 1000 + 500000, 1.0},
      {0, k2To32 + 500000, 1.0},
      {12345, 12345 + k2To32, 0.0},
      // Readings on either side of a 2^32 boundary.
      {k2To32 - 100000, k2To32 + 400000, 1.0},
      {5000000000ull, 5000000000ull + 1750000000ull, 3500.0},
      {0, k2To32 - 1, (k2To32 - 1) / 500000.0},
  };
  for (const ClockCase& c : cases) {
    fake::FakeSystemInfo system;
    system.counterReadings = {c.first, c.second};
    EXPECT_DOUBLE_EQ(MeasureCpuMhz(system), c.mhz) << c.first << " to " << c.second;
  }
}

TEST(CpuClockTest, RaisesBothPrioritiesAndRestoresTheThreadFirst) {
  fake::FakeSystemInfo system;
  system.priorityClass = 0x4000;  // below normal
  system.threadPriority = -1;
  system.counterReadings = {100, 100 + 1000000};
  EXPECT_DOUBLE_EQ(MeasureCpuMhz(system), 2.0);
  EXPECT_EQ(system.calls, (Calls{
                              "ProcessPriorityClass",
                              "ThreadPriority",
                              "SetProcessPriorityClass 0x100",
                              "SetThreadPriority 15",
                              "Sleep 10",
                              "TimeStampCounter",
                              "Sleep 500",
                              "TimeStampCounter",
                              "SetThreadPriority -1",
                              "SetProcessPriorityClass 0x4000",
                          }));
  EXPECT_EQ(system.priorityClass, 0x4000u);
  EXPECT_EQ(system.threadPriority, -1);
}

TEST(CpuClockTest, MeasuresAtTheGivenPriorityWhenTheRaiseIsRefused) {
  fake::FakeSystemInfo system;
  system.grantsPriorities = false;
  system.counterReadings = {0, 1500000};
  EXPECT_DOUBLE_EQ(MeasureCpuMhz(system), 3.0);
  EXPECT_EQ(system.priorityClass, 0x20u);
  EXPECT_EQ(system.threadPriority, 0);
}

TEST(CpuClockTest, MeasuresAgainOnEveryCall) {
  fake::FakeSystemInfo system;
  system.counterReadings = {0, 500000, 0, 1000000};
  EXPECT_DOUBLE_EQ(MeasureCpuMhz(system), 1.0);
  EXPECT_DOUBLE_EQ(MeasureCpuMhz(system), 2.0);
}

struct LoginCase {
  std::optional<std::string> buffer;  // nullopt: the call fails
  std::string name;
};

TEST(LoginNameTest, CutsTheBufferAtItsFirstNul) {
  const LoginCase cases[] = {
      {std::string("alice\0", 6), "alice"},
      {std::string("alice\0junk\0", 11), "alice"},
      {std::string("Иван\0", 5), "Иван"},
      {std::string("\0", 1), ""},
      {std::string("unterminated"), "unterminated"},
      {std::nullopt, ""},
  };
  for (const LoginCase& c : cases) {
    fake::FakeSystemInfo system;
    system.userNameBuffer = c.buffer;
    EXPECT_EQ(GetLoginName(system), c.name) << c.name;
  }
}

// What a failed call left in the buffer is not a name.
TEST(LoginNameTest, IsEmptyWhenTheCallFailed) {
  EXPECT_EQ(LoginNameFrom(false, std::string("stale\0", 6)), "");
  EXPECT_EQ(LoginNameFrom(true, std::string("stale\0", 6)), "stale");
}

}  // namespace
}  // namespace advisor
