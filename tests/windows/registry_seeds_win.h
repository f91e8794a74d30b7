#pragma once

// One registry layout that the registry-scan and fix-command scenarios share:
// empty extension keys and their look-alikes under the classes root, dead and
// live file references under HKCU and HKLM "SOFTWARE\VeltranaTest", each marked
// with whether the cleaner must count it (and so the fix command delete it).

#include <set>
#include <string>
#include <vector>

#include "platform/win32/windows.h"

namespace wintest {

struct RegistrySeed {
  HKEY root;
  const char* rootName;  // "HKCR", "HKCU" or "HKLM", as the listings write it
  const char* key;       // below the root
  const char* value;     // nullptr: the key alone, with no value at all
  DWORD type;
  const char* data;
  bool finding;  // the scan counts it; the fix command deletes it
  const char* why;
};

extern const std::vector<RegistrySeed> kRegistrySeeds;

// A file and a folder (with an extension) that the live references name.
extern const char kLiveFile[];
extern const char kLiveFolder[];

// Writes every one of the seeds and makes the live file and folder; empty on success,
// else what failed.
std::string SeedRegistry();

// How many of the seeds the cleaner counts.
int SeededRegistryFindings();

// The listing of every tree the seeds lie in (see RegistryListing).
std::set<std::string> SeededRegistryListing();

// The bytes as two lower-case hexadecimal digits each, as the listings write data.
std::string Hex(const BYTE* data, DWORD size);

// Every key and value of the tree at `path` below `root`, the key itself
// included, read through the wide calls so that nothing is converted: "<label>"
// for the key, "<label> [<value name>] <type> <data in hex>" for each value,
// "<label>\\<subkey>" below, names in UTF-8. Links are not entered.
void ExactRegistryListing(HKEY root, const std::wstring& path, const std::string& label, std::set<std::string>& lines);

// The same of every tree the seeds lie in, labelled "<HKCR|HKCU|HKLM>\\<path>".
std::set<std::string> ExactSeededRegistryListing();

// Deletes every tree the seeds lie in; empty on success, else which one stayed.
std::string RemoveSeededRegistry();

// The listing lines of the seeds the fix command deletes: the key line of an
// empty extension key, the value line of a dead reference.
std::set<std::string> RegistryLinesTheFixDeletes();

}  // namespace wintest
