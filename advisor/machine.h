#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/screen_size.h"

namespace advisor {

// The computer as the assessment asks about it: the system probes' answers and
// a few platform values. Every call asks again; nothing is cached.
class Machine {
 public:
  virtual ~Machine() = default;

  // The Windows version's display name, one of the probes' OS names.
  virtual std::string OsName() = 0;

  // A new clock measurement in MHz (about half a second each).
  virtual double MeasureCpuMhz() = 0;

  virtual bool HasSse2() = 0;

  // The processor's 12 vendor identification bytes, unterminated.
  virtual std::array<char, 12> CpuVendorId() = 0;

  // Bit 31 of the extended features (3DNow! on AMD processors).
  virtual bool HasExtendedBit31() = 0;

  // The number of processors modulo 256.
  virtual std::uint8_t ProcessorCount() = 0;

  virtual std::string LoginName() = 0;

  // Total physical memory in bytes.
  virtual std::uint64_t TotalPhysicalMemory() = 0;

  // The device string of display device 0; nothing when it cannot be read.
  virtual std::optional<std::string> FirstDisplayDevice() = 0;

  // The primary screen's size in pixels.
  virtual platform::ScreenSize PrimaryScreenSize() = 0;

  // True only for an existing file, never for a folder.
  virtual bool FileExists(const std::string& path) = 0;
};

}  // namespace advisor
