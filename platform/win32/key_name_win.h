#pragma once

#include <optional>
#include <string>

#include "platform/win32/windows.h"

namespace platform {

// The registry's own name of the open key `key`, such as
// "\REGISTRY\MACHINE\SOFTWARE\Vendor", asked of the key itself (NtQueryKey, KeyNameInformation), so that
// every link and every redirection of the 32-bit view on the way to it is
// already resolved. Nothing when the system does not answer. The predefined
// roots are answered for what they stand for; HKEY_CLASSES_ROOT, two keys
// merged, has no name. NtQueryKey is looked up at run time: not every system
// the programs start on need have it.
std::optional<std::wstring> KeyNameOf(HKEY key);

// Whether the open key `key` is a registry link, opened as itself: such a key
// holds its target in a value "SymbolicLinkValue" of the type REG_LINK.
bool IsLinkKey(HKEY key);

}  // namespace platform
