#include "advisor/settings_source.h"

namespace advisor {
namespace {

[[noreturn]] void Raise(const char* what, const std::string& name) {
  throw platform::RegistryError(std::string(what) + " '" + name + "'");
}

}  // namespace

std::int32_t ReadIntegerData(const std::string& name, std::uint32_t type, const std::string& data) {
  // The data is fetched into a four-byte buffer before its type is looked at.
  if (data.size() > 4) Raise("Failed to get data for", name);
  if (type != static_cast<std::uint32_t>(RegistryType::DWord)) Raise("Invalid data type for", name);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < data.size(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return static_cast<std::int32_t>(value);
}

std::string ReadStringData(const std::string& name, std::uint32_t type, const std::string& data) {
  if (data.empty()) return std::string();
  if (type != static_cast<std::uint32_t>(RegistryType::String) &&
      type != static_cast<std::uint32_t>(RegistryType::ExpandString)) {
    Raise("Invalid data type for", name);
  }
  return data.substr(0, data.find('\0'));
}

}  // namespace advisor
