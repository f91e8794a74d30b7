#pragma once

// How many handles this process holds, for tests that an operation closes what
// it opens. Wine answers GetProcessHandleCount with 0, so the counts come from
// the system's handle listing.

namespace wintest {

// This process's open handles, or -1 when the system does not list them.
long ProcessHandleCount();

// This process's open registry keys (other handles, such as the events a
// runtime makes on first use, left out), or -1 when the listing does not tell.
long OpenRegistryKeyCount();

// True when ProcessHandleCount sees registry keys being opened: checked by
// holding a few open for a moment.
bool HandleCountShowsRegistryKeys();

}  // namespace wintest
