#pragma once

#include "advisor/machine.h"
#include "platform/file_lookup.h"
#include "platform/system_info.h"

namespace advisor {

// The machine the assessment asks about: the probes over the running system,
// and its memory, display, screen and files.
class SystemMachine : public Machine {
 public:
  SystemMachine(platform::SystemInfo& system, platform::FileLookup& files) : system_(system), files_(files) {}

  std::string OsName() override;
  double MeasureCpuMhz() override;
  bool HasSse2() override;
  std::array<char, 12> CpuVendorId() override;
  bool HasExtendedBit31() override;
  std::uint8_t ProcessorCount() override;
  std::string LoginName() override;
  std::uint64_t TotalPhysicalMemory() override;
  std::optional<std::string> FirstDisplayDevice() override;
  platform::ScreenSize PrimaryScreenSize() override;
  bool FileExists(const std::string& path) override;

 private:
  platform::SystemInfo& system_;
  platform::FileLookup& files_;
};

}  // namespace advisor
