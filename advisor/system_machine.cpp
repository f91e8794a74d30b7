#include "advisor/system_machine.h"

#include "advisor/probes.h"

namespace advisor {

std::string SystemMachine::OsName() {
  return GetOsName(system_);
}

double SystemMachine::MeasureCpuMhz() {
  return advisor::MeasureCpuMhz(system_);
}

bool SystemMachine::HasSse2() {
  return advisor::HasSse2(system_);
}

std::array<char, 12> SystemMachine::CpuVendorId() {
  return GetCpuVendorId(system_);
}

bool SystemMachine::HasExtendedBit31() {
  return advisor::HasExtendedBit31(system_);
}

std::uint8_t SystemMachine::ProcessorCount() {
  return GetProcessorCount(system_);
}

std::string SystemMachine::LoginName() {
  return GetLoginName(system_);
}

std::uint64_t SystemMachine::TotalPhysicalMemory() {
  return system_.TotalPhysicalMemory();
}

std::optional<std::string> SystemMachine::FirstDisplayDevice() {
  std::string device;
  if (!system_.FirstDisplayDevice(device)) return std::nullopt;
  return device;
}

platform::ScreenSize SystemMachine::PrimaryScreenSize() {
  return system_.PrimaryScreenSize();
}

// A folder of that name, or an entry the system will not let us look at, is no file.
bool SystemMachine::FileExists(const std::string& path) {
  return files_.FindFile(path) == platform::Presence::Present;
}

}  // namespace advisor
