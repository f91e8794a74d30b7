#include "platform/shell_links.h"

#include <cstdint>

namespace platform {
namespace {

bool BeyondAscii(wchar_t c) {
  return static_cast<std::uint32_t>(c) >= 0x80;
}

}  // namespace

bool StandsInFor(const std::wstring& linkPath,
                 const std::wstring& itemsPath,
                 const std::function<bool(const std::wstring&)>& codePageHolds) {
  bool standIn = false;
  std::size_t i = 0, j = 0;
  while (i < linkPath.size() && j < itemsPath.size()) {
    if (!BeyondAscii(itemsPath[j])) {
      if (linkPath[i] != itemsPath[j]) return false;
      ++i;
      ++j;
      continue;
    }
    std::size_t itemsEnd = j, linkEnd = i;
    while (itemsEnd < itemsPath.size() && BeyondAscii(itemsPath[itemsEnd])) ++itemsEnd;
    while (linkEnd < linkPath.size() && (BeyondAscii(linkPath[linkEnd]) || linkPath[linkEnd] == L'?')) ++linkEnd;
    if (linkEnd == i) return false;
    const std::wstring items = itemsPath.substr(j, itemsEnd - j);
    const std::wstring link = linkPath.substr(i, linkEnd - i);
    if (link != items) {
      const bool marked = link.find_first_of(L"?\xFFFD") != std::wstring::npos;
      if (!marked && codePageHolds(items)) return false;
      standIn = true;
    }
    i = linkEnd;
    j = itemsEnd;
  }
  return standIn && i == linkPath.size() && j == itemsPath.size();
}

}  // namespace platform
