#include "tests/windows/process_handles_win.h"

#include <optional>
#include <vector>

#include "platform/win32/system_function_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows.h"

namespace wintest {
namespace {

// The system's handle listing, as NtQuerySystemInformation gives it for
// SystemExtendedHandleInformation.
struct HandleEntry {
  void* object;
  ULONG_PTR processId;
  ULONG_PTR handle;
  ULONG access;
  USHORT creatorBackTrace;
  USHORT type;
  ULONG attributes;
  ULONG reserved;
};

struct HandleListing {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleEntry entries[1];
};

constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);

// This process's entries of the listing; nothing when the system gives none.
std::optional<std::vector<HandleEntry>> ProcessHandles() {
  using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
  const auto query = platform::NtdllFunction<Query>("NtQuerySystemInformation");
  if (!query) return std::nullopt;
  std::vector<ULONG_PTR> buffer(1 << 14);
  LONG status = 0;
  for (;;) {
    ULONG needed = 0;
    status = query(kSystemExtendedHandleInformation, buffer.data(),
                   static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), &needed);
    if (status != kStatusInfoLengthMismatch || buffer.size() > (1u << 22)) break;
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return std::nullopt;
  const auto* listing = reinterpret_cast<const HandleListing*>(buffer.data());
  std::vector<HandleEntry> entries;
  for (ULONG_PTR i = 0; i < listing->count; ++i) {
    if (listing->entries[i].processId == ::GetCurrentProcessId()) entries.push_back(listing->entries[i]);
  }
  return entries;
}

// The listing's type number for registry keys, learnt from a key held open.
std::optional<USHORT> KeyType() {
  platform::UniqueKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::optional<std::vector<HandleEntry>> entries = ProcessHandles();
  if (!entries) return std::nullopt;
  for (const HandleEntry& entry : *entries) {
    if (entry.handle == reinterpret_cast<ULONG_PTR>(key.get())) return entry.type;
  }
  return std::nullopt;
}

}  // namespace

long ProcessHandleCount() {
  const std::optional<std::vector<HandleEntry>> entries = ProcessHandles();
  return entries ? static_cast<long>(entries->size()) : -1;
}

long OpenRegistryKeyCount() {
  static const std::optional<USHORT> keyType = KeyType();
  if (!keyType) return -1;
  const std::optional<std::vector<HandleEntry>> entries = ProcessHandles();
  if (!entries) return -1;
  long count = 0;
  for (const HandleEntry& entry : *entries) count += entry.type == *keyType;
  return count;
}

bool HandleCountShowsRegistryKeys() {
  constexpr long kHeld = 20;
  const long before = ProcessHandleCount();
  if (before < 0) return false;
  std::vector<platform::UniqueKey> held(kHeld);
  for (platform::UniqueKey& key : held) {
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.receive()) != ERROR_SUCCESS) return false;
  }
  return ProcessHandleCount() >= before + kHeld;
}

}  // namespace wintest
