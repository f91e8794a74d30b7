// The registry deletions of the fix command over the real registry: a whole
// extension key with everything below it, one value of a key, the default
// value, and keys or values that are not there; none of it leaves a key open.

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "autoclean/registry_repair.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/unique_handle.h"
#include "tests/windows/process_handles_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using platform::RootKey;

// Wine's classes root is HKLM\Software\Classes alone, so the extension keys
// are written through the classes root itself.
constexpr char kExtension[] = ".w2repair";
constexpr char kNeighbour[] = ".w2repairkeep";
constexpr char kUserKey[] = "Software\\W2RepairTest";

bool DeleteEntry(RootKey root, const std::string& keyPath, const std::string& valueName, bool wholeKey) {
  platform::Win32Registry registry;
  return autoclean::DeleteRegistryEntry(registry, root, keyPath, valueName, wholeKey);
}

// Three levels below `path`, three keys at each, every key with a value.
std::string SeedSubtree(HKEY root, const std::string& path) {
  if (!CreateKey(root, path)) return "cannot create " + path;
  std::vector<std::string> level = {path};
  for (int depth = 1; depth <= 3; ++depth) {
    std::vector<std::string> next;
    for (const std::string& parent : level) {
      for (const char* name : {"alpha", "Бета", "gamma"}) {
        const std::string child = parent + "\\" + name + std::to_string(depth);
        if (!SetStringValue(root, child, "Data", child)) return "cannot write " + child;
        next.push_back(child);
      }
    }
    level = next;
  }
  return std::string();
}

class RegistryRepairOnTheRegistry : public ::testing::Test {
 protected:
  void SetUp() override { TearDown(); }
  void TearDown() override {
    DeleteKeyTree(HKEY_CLASSES_ROOT, kExtension);
    DeleteKeyTree(HKEY_CLASSES_ROOT, kNeighbour);
    DeleteKeyTree(HKEY_CURRENT_USER, kUserKey);
  }
};

TEST_F(RegistryRepairOnTheRegistry, DeletesAWholeKeyWithItsSubtree) {
  ASSERT_EQ(SeedSubtree(HKEY_CLASSES_ROOT, kExtension), "");
  ASSERT_TRUE(SetStringValue(HKEY_CLASSES_ROOT, kNeighbour, "", "keep"));
  const std::set<std::string> neighbour = RegistryListing(HKEY_CLASSES_ROOT, "HKCR", kNeighbour);
  ASSERT_EQ(RegistryListing(HKEY_CLASSES_ROOT, "HKCR", kExtension).size(), 1u + 2u * (3u + 9u + 27u))
      << "the key, and each of the 39 keys below it with its value";

  EXPECT_TRUE(DeleteEntry(RootKey::ClassesRoot, std::string("\\") + kExtension, "", true));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kExtension));
  EXPECT_EQ(ListingDifference(neighbour, RegistryListing(HKEY_CLASSES_ROOT, "HKCR", kNeighbour)), "")
      << "a key whose name begins with the deleted one's";

  EXPECT_FALSE(DeleteEntry(RootKey::ClassesRoot, std::string("\\") + kExtension, "", true)) << "the second call";
}

TEST_F(RegistryRepairOnTheRegistry, DeletesOneValueAndLeavesTheRestOfItsKey) {
  const std::string app = std::string(kUserKey) + "\\App";
  ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, app, "Dead", "C:\\W2Gone\\tool.exe"));
  ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, app, "Live", "C:\\windows\\notepad.exe"));
  ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, app, "", "default text"));
  ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, app + "\\Sub", "Dead", "C:\\W2Gone\\tool.exe"));
  ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, app + "\\Empty"));
  const std::set<std::string> before = RegistryListing(HKEY_CURRENT_USER, "HKCU", kUserKey);
  std::set<std::string> expected = before;
  ASSERT_EQ(expected.erase("HKCU\\" + app + " [Dead] REG_SZ C:\\W2Gone\\tool.exe"), 1u);

  EXPECT_TRUE(DeleteEntry(RootKey::CurrentUser, "\\" + app, "Dead", false));
  EXPECT_EQ(ListingDifference(expected, RegistryListing(HKEY_CURRENT_USER, "HKCU", kUserKey)), "");

  EXPECT_FALSE(DeleteEntry(RootKey::CurrentUser, "\\" + app, "Dead", false)) << "the second call";
  EXPECT_EQ(ListingDifference(expected, RegistryListing(HKEY_CURRENT_USER, "HKCU", kUserKey)), "");
}

TEST_F(RegistryRepairOnTheRegistry, AnEmptyValueNameDeletesTheDefaultValue) {
  const std::string key = std::string(kUserKey) + "\\Default";
  ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, key, "", "C:\\W2Gone\\default.dll"));
  ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, key, "Note", "just some text"));

  EXPECT_TRUE(DeleteEntry(RootKey::CurrentUser, "\\" + key, "", false));
  EXPECT_EQ(ListingDifference({"HKCU\\" + key, "HKCU\\" + key + " [Note] REG_SZ just some text"},
                              RegistryListing(HKEY_CURRENT_USER, "HKCU", key)),
            "");
  EXPECT_FALSE(DeleteEntry(RootKey::CurrentUser, "\\" + key, "", false)) << "the second call";
}

struct MissingCase {
  const char* what;
  RootKey root;
  HKEY handle;
  const char* key;  // below the root, without the leading "\"
  const char* value;
  bool wholeKey;
};

TEST_F(RegistryRepairOnTheRegistry, WhatIsNotThereGivesFalseAndIsNotCreated) {
  const std::string existing = std::string(kUserKey) + "\\Present";
  ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, existing, "Other", "x"));
  const std::string missingUserKey = std::string(kUserKey) + "\\Missing";
  const std::string missingBelowExtension = std::string(kExtension) + "\\missing";
  const MissingCase cases[] = {
      {"a whole key that is not there", RootKey::ClassesRoot, HKEY_CLASSES_ROOT, kExtension, "", true},
      {"a whole key below a key that is not there", RootKey::ClassesRoot, HKEY_CLASSES_ROOT,
       missingBelowExtension.c_str(), "", true},
      {"a value of a key that is not there", RootKey::CurrentUser, HKEY_CURRENT_USER, missingUserKey.c_str(), "Dead",
       false},
      {"the default value of a key that is not there", RootKey::LocalMachine, HKEY_LOCAL_MACHINE,
       "Software\\W2RepairMissing", "", false},
  };
  for (const MissingCase& c : cases) {
    EXPECT_FALSE(DeleteEntry(c.root, std::string("\\") + c.key, c.value, c.wholeKey)) << c.what;
    EXPECT_FALSE(KeyExists(c.handle, c.key)) << c.what << ": the key was created";
  }
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kExtension));

  const std::set<std::string> before = RegistryListing(HKEY_CURRENT_USER, "HKCU", existing);
  EXPECT_FALSE(DeleteEntry(RootKey::CurrentUser, "\\" + existing, "Dead", false)) << "a value that is not there";
  EXPECT_EQ(ListingDifference(before, RegistryListing(HKEY_CURRENT_USER, "HKCU", existing)), "");
}

TEST_F(RegistryRepairOnTheRegistry, LeavesNoKeyOpen) {
  // The count must see registry keys at all for the comparison to mean anything.
  const long unopened = ProcessHandleCount();
  if (!HandleCountShowsRegistryKeys()) GTEST_SKIP() << "the process handle count does not show open registry keys";

  const std::string app = std::string(kUserKey) + "\\App";
  // The first calls open the predefined root keys, which stay open for the process.
  ASSERT_EQ(SeedSubtree(HKEY_CLASSES_ROOT, kExtension), "");
  DeleteEntry(RootKey::ClassesRoot, std::string("\\") + kExtension, "", true);
  DeleteEntry(RootKey::CurrentUser, "\\" + app, "Dead", false);
  DeleteEntry(RootKey::LocalMachine, "\\Software\\W2RepairMissing", "Dead", false);

  const long before = ProcessHandleCount();
  int deleted = 0;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(CreateKey(HKEY_CLASSES_ROOT, std::string(kExtension) + "\\sub\\deeper"));
    ASSERT_TRUE(SetStringValue(HKEY_CURRENT_USER, app, "Dead", "C:\\W2Gone\\tool.exe"));
    deleted += DeleteEntry(RootKey::ClassesRoot, std::string("\\") + kExtension, "", true);
    deleted += DeleteEntry(RootKey::CurrentUser, "\\" + app, "Dead", false);
    deleted += DeleteEntry(RootKey::CurrentUser, "\\" + app, "Dead", false);
    deleted += DeleteEntry(RootKey::ClassesRoot, std::string("\\") + kExtension + "\\gone", "", true);
  }
  const long after = ProcessHandleCount();
  EXPECT_EQ(deleted, 100) << "each round deletes the key and the value once";
  EXPECT_LE(after, before + 2) << "handles before 200 calls: " << before << ", after: " << after;
  std::cout << "[ handles  ] " << unopened << " at the start, " << before << " before the 200 calls, " << after
            << " after" << std::endl;
}

}  // namespace
}  // namespace wintest
