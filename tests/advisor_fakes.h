#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "advisor/machine.h"
#include "advisor/settings_source.h"

namespace fake {

// A registry of keys and raw values, read by the platform's rules for a value's data.
// Key paths and value names compare without regard to ASCII case; a failed
// open keeps the current key, as the platform's does. Every call is logged.
class FakeSettings : public advisor::SettingsSource {
 public:
  struct Value {
    std::uint32_t type;
    std::string data;
  };

  static Value DWord(std::uint32_t number) { return {platform::kRegDword, platform::DwordData(number)}; }
  static Value String(const std::string& text) { return {platform::kRegSz, text + '\0'}; }
  static Value Raw(std::uint32_t type, const std::string& data) { return {type, data}; }

  void AddKey(platform::RootKey root, const std::string& path) { keys_[{root, Normal(path)}]; }
  void Set(platform::RootKey root, const std::string& path, const std::string& name, const Value& value) {
    keys_[{root, Normal(path)}][Lower(name)] = value;
  }
  void Remove(platform::RootKey root, const std::string& path, const std::string& name) {
    keys_[{root, Normal(path)}].erase(Lower(name));
  }
  void RemoveKey(platform::RootKey root, const std::string& path) { keys_.erase({root, Normal(path)}); }

  std::vector<std::string> log;

  void SetRootKey(platform::RootKey root) override {
    log.push_back(root == platform::RootKey::LocalMachine  ? "root HKLM"
                  : root == platform::RootKey::CurrentUser ? "root HKCU"
                                                           : "root HKCR");
    root_ = root;
    current_.reset();
  }

  bool OpenKeyReadOnly(const std::string& key) override {
    std::string path = Normal(key);
    if (key.empty() || key[0] != '\\') {
      if (current_) path = path.empty() ? *current_ : *current_ + "\\" + path;
    }
    const bool found = keys_.count({root_, path}) != 0;
    log.push_back(std::string(found ? "open " : "no key ") + key);
    if (found) current_ = path;
    return found;
  }

  void CloseKey() override {
    log.push_back("close");
    current_.reset();
  }

  bool ValueExists(const std::string& name) override {
    log.push_back("exists " + name);
    return Find(name) != nullptr;
  }

  std::int32_t ReadInteger(const std::string& name) override {
    log.push_back("integer " + name);
    const Value* value = Find(name);
    return static_cast<std::int32_t>(
        platform::IntegerData(name, value ? value->type : 0, value ? value->data : std::string()));
  }

  std::string ReadString(const std::string& name) override {
    log.push_back("string " + name);
    const Value* value = Find(name);
    return platform::StringData(name, value ? value->type : 0, value ? value->data : std::string());
  }

 private:
  static std::string Lower(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }
  // Without the leading and trailing backslash, in lower case.
  static std::string Normal(const std::string& path) {
    std::string result = Lower(path);
    if (!result.empty() && result.front() == '\\') result.erase(0, 1);
    if (!result.empty() && result.back() == '\\') result.pop_back();
    return result;
  }
  const Value* Find(const std::string& name) const {
    if (!current_) return nullptr;
    auto key = keys_.find({root_, *current_});
    if (key == keys_.end()) return nullptr;
    auto value = key->second.find(Lower(name));
    return value == key->second.end() ? nullptr : &value->second;
  }

  std::map<std::pair<platform::RootKey, std::string>, std::map<std::string, Value>> keys_;
  platform::RootKey root_ = platform::RootKey::LocalMachine;
  std::optional<std::string> current_;
};

// A machine with fixed answers; each clock call takes the next measurement
// (the last one repeats).
class FakeMachine : public advisor::Machine {
 public:
  static std::array<char, 12> Vendor(const std::string& text) {
    std::array<char, 12> bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < text.size(); ++i) bytes[i] = text[i];
    return bytes;
  }

  std::string osName = "Windows 7";
  std::vector<double> clock = {2000.0};
  bool sse2 = true;
  std::array<char, 12> vendor = Vendor("GenuineIntel");
  bool extendedBit31 = true;
  std::uint8_t processors = 2;
  std::string login = "Пользователь";
  std::uint64_t memory = 2ull << 30;
  std::optional<std::string> display = std::string("Standard VGA Graphics Adapter");
  platform::ScreenSize screen = {1280, 1024};
  std::set<std::string> files;

  int clockCalls = 0;
  int extendedBit31Calls = 0;

  std::string OsName() override { return osName; }
  double MeasureCpuMhz() override {
    const std::size_t at = static_cast<std::size_t>(clockCalls++);
    return clock.empty() ? 0.0 : clock[at < clock.size() ? at : clock.size() - 1];
  }
  bool HasSse2() override { return sse2; }
  std::array<char, 12> CpuVendorId() override { return vendor; }
  bool HasExtendedBit31() override {
    ++extendedBit31Calls;
    return extendedBit31;
  }
  std::uint8_t ProcessorCount() override { return processors; }
  std::string LoginName() override { return login; }
  std::uint64_t TotalPhysicalMemory() override { return memory; }
  std::optional<std::string> FirstDisplayDevice() override { return display; }
  platform::ScreenSize PrimaryScreenSize() override { return screen; }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
};

}  // namespace fake

namespace fake {

// The four settings the advisor checks, each at its recommended value.
inline void SetRecommendedSettings(FakeSettings& settings) {
  using platform::RootKey;
  settings.Set(RootKey::LocalMachine, "\\System\\CurrentControlSet\\Control\\FileSystem", "ContigFileAllocSize",
               FakeSettings::DWord(200));
  settings.Set(RootKey::LocalMachine, "\\System\\CurrentControlSet\\Control\\FileSystem", "NtfsDisableLastAccessUpdate",
               FakeSettings::DWord(1));
  settings.Set(RootKey::LocalMachine, "\\SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction", "Enable",
               FakeSettings::String("Y"));
  settings.Set(RootKey::CurrentUser, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
               "NoDriveTypeAutoRun", FakeSettings::DWord(149));
}

}  // namespace fake
