#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_info.h"

namespace fake {

// A system and processor made of fields. Every call is written to `calls` in
// order ("Cpuid 0x80000000", "SetThreadPriority 15", "Sleep 500",
// "TimeStampCounter", ...), so a test can check what was asked and when.
class FakeSystemInfo : public platform::SystemInfo {
 public:
  std::optional<platform::OsVersion> version = platform::OsVersion{5, 1, 2};  // nullopt: the query fails
  std::map<std::uint32_t, platform::CpuidRegisters> cpuid;                    // a function not listed answers zeros
  std::uint32_t processors = 1;
  std::uint32_t priorityClass = 0x20;  // normal
  int threadPriority = 0;
  bool grantsPriorities = true;                                          // false: the set calls fail and change nothing
  std::deque<std::uint64_t> counterReadings;                             // answered in order; 0 once used up
  std::optional<std::string> userNameBuffer = std::string("user\0", 5);  // nullopt: the call fails
  std::uint64_t totalMemory = 512ull << 20;
  std::optional<std::string> displayDevice = std::string("Standard VGA");  // nullopt: no device 0
  platform::ScreenSize screen{1024, 768};

  std::vector<std::string> calls;

  bool WindowsVersion(platform::OsVersion& out) override {
    calls.push_back("WindowsVersion");
    if (!version) return false;
    out = *version;
    return true;
  }

  platform::CpuidRegisters Cpuid(std::uint32_t function) override {
    calls.push_back("Cpuid " + Hex(function));
    const auto found = cpuid.find(function);
    return found == cpuid.end() ? platform::CpuidRegisters() : found->second;
  }

  std::uint32_t ProcessorCount() override {
    calls.push_back("ProcessorCount");
    return processors;
  }

  std::uint32_t ProcessPriorityClass() override {
    calls.push_back("ProcessPriorityClass");
    return priorityClass;
  }

  bool SetProcessPriorityClass(std::uint32_t value) override {
    calls.push_back("SetProcessPriorityClass " + Hex(value));
    if (grantsPriorities) priorityClass = value;
    return grantsPriorities;
  }

  int ThreadPriority() override {
    calls.push_back("ThreadPriority");
    return threadPriority;
  }

  bool SetThreadPriority(int value) override {
    calls.push_back("SetThreadPriority " + std::to_string(value));
    if (grantsPriorities) threadPriority = value;
    return grantsPriorities;
  }

  void Sleep(unsigned milliseconds) override { calls.push_back("Sleep " + std::to_string(milliseconds)); }

  std::uint64_t TimeStampCounter() override {
    calls.push_back("TimeStampCounter");
    if (counterReadings.empty()) return 0;
    const std::uint64_t reading = counterReadings.front();
    counterReadings.pop_front();
    return reading;
  }

  bool UserName(std::string& buffer) override {
    calls.push_back("UserName");
    if (!userNameBuffer) return false;
    buffer = *userNameBuffer;
    return true;
  }

  std::uint64_t TotalPhysicalMemory() override {
    calls.push_back("TotalPhysicalMemory");
    return totalMemory;
  }

  bool FirstDisplayDevice(std::string& deviceString) override {
    calls.push_back("FirstDisplayDevice");
    if (!displayDevice) return false;
    deviceString = *displayDevice;
    return true;
  }

  platform::ScreenSize PrimaryScreenSize() override {
    calls.push_back("PrimaryScreenSize");
    return screen;
  }

 private:
  static std::string Hex(std::uint32_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    do {
      text.insert(text.begin(), kDigits[value % 16]);
      value /= 16;
    } while (value != 0);
    return "0x" + text;
  }
};

}  // namespace fake
