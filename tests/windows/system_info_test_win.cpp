// The system-information seam and the probes over it, against this machine as
// the Linux kernel describes it. The test script passes that description in
// (VELTRANA_EXPECT_*), since a sealed prefix cannot read /proc itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "advisor/probes.h"
#include "platform/win32/system_info_win.h"
#include "platform/win32/windows.h"
#include "tests/windows/harness_win.h"

namespace wintest {
namespace {

constexpr char kNotSet[] = "not set: run this suite through scripts/windows-tests.sh";

class SystemInfo : public ::testing::Test {
 protected:
  platform::Win32SystemInfo system;
};

TEST_F(SystemInfo, VendorIsTheKernels) {
  const std::optional<std::string> vendor = Expected("VELTRANA_EXPECT_CPU_VENDOR");
  if (!vendor) GTEST_SKIP() << "VELTRANA_EXPECT_CPU_VENDOR " << kNotSet;
  EXPECT_EQ(advisor::VendorText(advisor::GetCpuVendorId(system)), *vendor);
}

TEST_F(SystemInfo, FeatureBitsAreTheKernels) {
  const std::optional<std::string> sse2 = Expected("VELTRANA_EXPECT_SSE2");
  if (!sse2) GTEST_SKIP() << "VELTRANA_EXPECT_SSE2 " << kNotSet;
  const std::optional<std::string> amd3dnow = Expected("VELTRANA_EXPECT_3DNOW");
  if (!amd3dnow) GTEST_SKIP() << "VELTRANA_EXPECT_3DNOW " << kNotSet;
  EXPECT_EQ(advisor::HasSse2(system), *sse2 == "1");
  EXPECT_EQ(advisor::HasExtendedBit31(system), *amd3dnow == "1");
}

TEST_F(SystemInfo, ProcessorCountIsTheKernels) {
  const std::optional<std::string> processors = Expected("VELTRANA_EXPECT_PROCESSORS");
  if (!processors) GTEST_SKIP() << "VELTRANA_EXPECT_PROCESSORS " << kNotSet;
  const unsigned long expected = std::strtoul(processors->c_str(), nullptr, 10);
  EXPECT_EQ(system.ProcessorCount(), expected);
  EXPECT_EQ(advisor::GetProcessorCount(system), expected % 256);
}

TEST_F(SystemInfo, TotalMemoryIsWithinAFewPercentOfTheKernels) {
  const std::optional<std::string> kilobytes = Expected("VELTRANA_EXPECT_MEMORY_KB");
  if (!kilobytes) GTEST_SKIP() << "VELTRANA_EXPECT_MEMORY_KB " << kNotSet;
  const double expected = std::strtod(kilobytes->c_str(), nullptr) * 1024.0;
  const double total = static_cast<double>(system.TotalPhysicalMemory());
  EXPECT_GT(total, expected * 0.95);
  EXPECT_LT(total, expected * 1.05);
}

TEST_F(SystemInfo, UserNameIsTerminatedAndNotEmpty) {
  std::string buffer;
  ASSERT_TRUE(system.UserName(buffer));
  ASSERT_GE(buffer.size(), 2u);
  EXPECT_EQ(buffer.back(), '\0');
  const std::string name = advisor::GetLoginName(system);
  EXPECT_EQ(name, buffer.substr(0, buffer.size() - 1));
  EXPECT_EQ(name.find('\0'), std::string::npos);
}

TEST_F(SystemInfo, VersionRecordIsRead) {
  platform::OsVersion version;
  ASSERT_TRUE(system.WindowsVersion(version));
  EXPECT_GE(version.major, 3u);
  EXPECT_LE(version.platformId, 2u);
  std::printf("version %lu.%lu, platform %lu: %s\n", static_cast<unsigned long>(version.major),
              static_cast<unsigned long>(version.minor), static_cast<unsigned long>(version.platformId),
              advisor::GetOsName(system).c_str());
}

// The short record the program passes answers what the full one does.
TEST_F(SystemInfo, FirstDisplayDeviceIsTheFullRecordsDevice) {
  DISPLAY_DEVICEW full = {};
  full.cb = sizeof full;
  ASSERT_TRUE(::EnumDisplayDevicesW(nullptr, 0, &full, 0));
  std::string device;
  ASSERT_TRUE(system.FirstDisplayDevice(device));
  EXPECT_EQ(device, Readable(full.DeviceString, std::wcslen(full.DeviceString)));
  EXPECT_FALSE(device.empty());
  std::printf("display device 0: %s\n", device.c_str());
}

TEST_F(SystemInfo, ScreenSizeIsTheScreenDevices) {
  const HDC screen = ::GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int width = ::GetDeviceCaps(screen, HORZRES);
  const int height = ::GetDeviceCaps(screen, VERTRES);
  ::ReleaseDC(nullptr, screen);
  const platform::ScreenSize size = system.PrimaryScreenSize();
  EXPECT_EQ(size.width, width);
  EXPECT_EQ(size.height, height);
  EXPECT_GT(size.width, 0);
}

// The probe divides by the nominal sleep; timed by the performance counter,
// the same ticks give the real rate, which the probe may only exceed by what
// the sleeps overran.
TEST_F(SystemInfo, ClockMeasurementMatchesTheCounterRateAndRestoresPriorities) {
  const DWORD priorityClass = ::GetPriorityClass(::GetCurrentProcess());
  const int threadPriority = ::GetThreadPriority(::GetCurrentThread());
  LARGE_INTEGER frequency, before, after;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&before);
  const std::uint64_t ticksBefore = system.TimeStampCounter();
  const double mhz = advisor::MeasureCpuMhz(system);
  const std::uint64_t ticksAfter = system.TimeStampCounter();
  ::QueryPerformanceCounter(&after);
  const double microseconds = (after.QuadPart - before.QuadPart) * 1e6 / frequency.QuadPart;
  const double rate = (ticksAfter - ticksBefore) / microseconds;
  std::printf("measured %.1f MHz; counter rate %.1f MHz over %.0f us\n", mhz, rate, microseconds);
  EXPECT_GE(microseconds, 505000.0);
  EXPECT_GT(mhz, rate * 0.9);
  EXPECT_LT(mhz, rate * 1.6);
  EXPECT_EQ(::GetPriorityClass(::GetCurrentProcess()), priorityClass);
  EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), threadPriority);
}

}  // namespace
}  // namespace wintest
