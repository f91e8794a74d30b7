#include "platform/registry.h"

namespace platform {

RegistryError InvalidDataType(const std::string& name) {
  return RegistryError("Invalid data type for '" + name + "'");
}

RegistryError FailedToGetData(const std::string& name) {
  return RegistryError("Failed to get data for '" + name + "'");
}

RegistryError CouldNotGetData(const std::string& name) {
  return RegistryError("Could not get data for '" + name + "'");
}

bool IsStringType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz;
}

ValueType KindOf(std::uint32_t type) {
  if (type == kRegSz) return ValueType::String;
  if (type == kRegExpandSz) return ValueType::ExpandString;
  return ValueType::Other;
}

std::string TextOf(const std::string& data) {
  return data.substr(0, data.find('\0'));
}

std::string StringText(const std::string& name, std::uint32_t type, const std::string& data) {
  if (!IsStringType(type)) throw InvalidDataType(name);
  return TextOf(data);
}

std::string StringData(const std::string& name, std::uint32_t type, const std::string& data) {
  if (data.empty()) return std::string();
  return StringText(name, type, data);
}

std::uint32_t DwordOf(std::string_view data) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < data.size() && i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  }
  return value;
}

std::string DwordData(std::uint32_t value) {
  std::string data(4, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return data;
}

std::uint32_t IntegerData(const std::string& name, std::uint32_t type, std::string_view data) {
  if (data.size() > 4) throw FailedToGetData(name);
  if (type != kRegDword) throw InvalidDataType(name);
  return DwordOf(data);
}

bool IsAbsoluteKey(const std::string& key) {
  return !key.empty() && key[0] == '\\';
}

std::string WithoutLeadingBackslash(const std::string& key) {
  return IsAbsoluteKey(key) ? key.substr(1) : key;
}

}  // namespace platform
