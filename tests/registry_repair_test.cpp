/*
 * Checks DeleteRegistryEntry against a fake registry: it deletes a whole key or one value, and its
 * result tells whether something was deleted. Cases that could disturb one another get a fresh
 * Sample, and the registry is read back after the call. Each test that uses the Sample's access
 * check also proves that every open asked for full access and that no key stayed open, on failure
 * as on success.
 */
#include "autoclean/registry_repair.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_registry.h"

namespace autoclean {
namespace {

using platform::RootKey;

// Two extension keys, a user key with a default and two named values, a machine
// key with one value.
struct Sample {
  // ValueNames gives the values in the order set here, so the expected lists below depend on it:
  // "", "Path", "Other". "\.abc" is the sibling that has to survive when "\.xyz" goes.
  Sample() {
    registry.AddKey(RootKey::ClassesRoot, "\\.abc");
    registry.AddKey(RootKey::ClassesRoot, "\\.xyz");
    registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "", "C:\\gone\\default.exe");
    registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "Path", "C:\\gone\\app.exe");
    registry.SetString(RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "Other", "kept");
    registry.SetString(RootKey::LocalMachine, "\\SOFTWARE\\Vendor\\Tool", "Exe", "C:\\gone\\tool.exe");
  }

  // Every call opens with full access and leaves nothing open.
  void ExpectFullAccessAndNothingLeftOpen(const char* what) {
    // The open count covers early returns too, since the tests call this after refused and failed
    // deletions. The access compared is the one asked for, whatever the key granted.
    EXPECT_EQ(registry.OpenKeyCount(), 0) << what;
    for (const fake::FakeRegistry::Open& open : registry.opens) {
      EXPECT_EQ(open.access, fake::reg::kAllAccess) << what << ": " << open.asked;
    }
  }

  fake::FakeRegistry registry;
};

TEST(RegistryRepairTest, WholeKeyThatGainedSubkeysIsRemovedWithThem) {
  Sample sample;
  fake::FakeRegistry& registry = sample.registry;
  // The subkeys are nested three deep and sit beside a second branch, so removing only empty keys
  // or only direct children would leave "\.xyz" behind.
  registry.AddKey(RootKey::ClassesRoot, "\\.xyz\\shell\\open\\command");
  registry.AddKey(RootKey::ClassesRoot, "\\.xyz\\OpenWithList");
  registry.SetString(RootKey::ClassesRoot, "\\.xyz", "", "xyzfile");
  EXPECT_TRUE(DeleteRegistryEntry(registry, RootKey::ClassesRoot, "\\.xyz", "", true));
  EXPECT_FALSE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz"));
  // An empty path lists the root itself: the sibling is still there and nothing else is.
  EXPECT_EQ(registry.SubkeyNames(RootKey::ClassesRoot, ""), std::vector<std::string>{".abc"});
  sample.ExpectFullAccessAndNothingLeftOpen("whole key");
}

TEST(RegistryRepairTest, OneValueIsDeletedAndTheRestOfTheKeyStays) {
  struct Case {
    const char* what;
    RootKey root;
    const char* key;
    const char* value;
    std::vector<std::string> valuesAfter;
  };
  // Value names match without regard to case, so "PATH" removes "Path". An empty name means the
  // default value, not the whole key, and removing the last value, "Exe", leaves an empty key that
  // still exists.
  const Case cases[] = {
      {"named value", RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "Path", {"", "Other"}},
      {"name in other case", RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "PATH", {"", "Other"}},
      {"empty name is the default value", RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "", {"Path", "Other"}},
      {"machine value", RootKey::LocalMachine, "\\SOFTWARE\\Vendor\\Tool", "Exe", {}},
  };
  for (const Case& c : cases) {
    // A new registry for each case, because the first three delete from the same key.
    Sample fresh;
    EXPECT_TRUE(DeleteRegistryEntry(fresh.registry, c.root, c.key, c.value, false)) << c.what;
    EXPECT_EQ(fresh.registry.ValueNames(c.root, c.key), c.valuesAfter) << c.what;
    EXPECT_TRUE(fresh.registry.KeyExists(c.root, c.key)) << c.what;
    fresh.ExpectFullAccessAndNothingLeftOpen(c.what);
  }
}

TEST(RegistryRepairTest, WhatHasVanishedGivesFalseAndChangesNothing) {
  struct Case {
    const char* what;
    RootKey root;
    const char* key;
    const char* value;
    bool wholeKey;
  };
  // The two "Tool" and "App" value cases have an existing key but no such value, the others have
  // no key at all. All four must end the same way.
  const Case cases[] = {
      {"vanished key, whole", RootKey::ClassesRoot, "\\.gone", "", true},
      {"vanished value", RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "Removed", false},
      {"value of a vanished key", RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\Gone", "Path", false},
      {"default value never set", RootKey::LocalMachine, "\\SOFTWARE\\Vendor\\Tool", "", false},
  };
  for (const Case& c : cases) {
    Sample fresh;
    EXPECT_FALSE(DeleteRegistryEntry(fresh.registry, c.root, c.key, c.value, c.wholeKey)) << c.what;
    // The whole sample is compared, not just the key asked for, so a deletion that hit a neighbour
    // would show.
    EXPECT_EQ(fresh.registry.SubkeyNames(RootKey::ClassesRoot, ""), (std::vector<std::string>{".abc", ".xyz"}))
        << c.what;
    EXPECT_EQ(fresh.registry.ValueNames(RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App"),
              (std::vector<std::string>{"", "Path", "Other"}))
        << c.what;
    EXPECT_EQ(fresh.registry.ValueNames(RootKey::LocalMachine, "\\SOFTWARE\\Vendor\\Tool"),
              std::vector<std::string>{"Exe"})
        << c.what;
    fresh.ExpectFullAccessAndNothingLeftOpen(c.what);
  }
}

TEST(RegistryRepairTest, AKeyThatRefusesFullAccessKeepsItsSubkeysAndValues) {
  Sample sample;
  fake::FakeRegistry& registry = sample.registry;
  registry.AddKey(RootKey::ClassesRoot, "\\.xyz\\shell");
  // Only "\.xyz" is restricted. Its subkey "shell" carries no limit of its own, so a deletion that
  // began with the children before it had the parent open would lose "shell" and still report
  // failure.
  registry.SetGrantedAccess(RootKey::ClassesRoot, "\\.xyz", fake::reg::kRead);
  registry.SetGrantedAccess(RootKey::LocalMachine, "\\SOFTWARE\\Vendor\\Tool", fake::reg::kRead);
  EXPECT_FALSE(DeleteRegistryEntry(registry, RootKey::ClassesRoot, "\\.xyz", "", true));
  EXPECT_TRUE(registry.KeyExists(RootKey::ClassesRoot, "\\.xyz\\shell"));
  EXPECT_FALSE(DeleteRegistryEntry(registry, RootKey::LocalMachine, "\\SOFTWARE\\Vendor\\Tool", "Exe", false));
  EXPECT_TRUE(registry.ValueExists(RootKey::LocalMachine, "\\SOFTWARE\\Vendor\\Tool", "Exe"));
  sample.ExpectFullAccessAndNothingLeftOpen("refused");
}

TEST(RegistryRepairTest, WholeKeyIgnoresTheValueName) {
  Sample sample;
  fake::FakeRegistry& registry = sample.registry;
  // "Path" exists in this key, yet with the last argument true the key goes as a whole. Its parent
  // "\SOFTWARE\Vendor" stays, although it is left without subkeys.
  EXPECT_TRUE(DeleteRegistryEntry(registry, RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App", "Path", true));
  EXPECT_FALSE(registry.KeyExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor\\App"));
  EXPECT_TRUE(registry.KeyExists(RootKey::CurrentUser, "\\SOFTWARE\\Vendor"));
}

}  // namespace
}  // namespace autoclean
