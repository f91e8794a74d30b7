/*
 * Runs the shared table of single reads against the fake registry, and adds cases that the fake
 * can stage, such as withheld rights or data that changes before it is read. Each test gets a
 * fresh registry seeded with the table's values and a reader built on it. The list of opens is
 * emptied after seeding, so it tells only of what the test itself does.
 */
#include <gtest/gtest.h>

#include "platform/fake/fake_registry.h"
#include "tests/registry_values_cases.h"

namespace fake {
namespace {

using platform::RegistryError;
using platform::RootKey;

constexpr RootKey kCU = RootKey::CurrentUser;

class FakeRegistryValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const registry_cases::Stored& v : registry_cases::StoredValues()) {
      registry.SetValue(kCU, registry_cases::kKey, v.name, v.type, v.data);
    }
    registry.opens.clear();
  }

  // Declared before values, whose constructor takes it.
  FakeRegistry registry;
  FakeRegistryValues values{registry};
};

TEST_F(FakeRegistryValuesTest, AnswersAsTheRealRegistryDoes) {
  registry_cases::ExpectTheReadCases(values);
}

TEST_F(FakeRegistryValuesTest, OpensOnlyToQueryAndLeavesNothingOpenOrMade) {
  registry_cases::ExpectTheReadCases(values);
  // Without an entry the loop below would check nothing.
  ASSERT_FALSE(registry.opens.empty());
  for (const FakeRegistry::Open& open : registry.opens) {
    EXPECT_EQ(open.object, 0) << open.asked;
    // Equality, not a bit test: any further right asked for fails.
    EXPECT_EQ(open.access, reg::kQueryValue) << open.asked;
  }
  EXPECT_EQ(registry.OpenKeyCount(), 0);
  EXPECT_FALSE(registry.KeyExists(kCU, registry_cases::kMissingKey));
  EXPECT_EQ(registry.ValueNames(kCU, registry_cases::kKey).size(), registry_cases::StoredValues().size());
}

TEST_F(FakeRegistryValuesTest, ReadsBelowTheRootItIsGiven) {
  const std::string path = "System\\CurrentControlSet\\Control\\FileSystem";
  registry.SetDword(RootKey::LocalMachine, path, "ContigFileAllocSize", 200);
  EXPECT_EQ(values.ReadInteger(RootKey::LocalMachine, path, "ContigFileAllocSize"), 200u);
  EXPECT_EQ(values.ReadInteger(RootKey::LocalMachine, "\\" + path, "ContigFileAllocSize"), 200u);
  EXPECT_FALSE(values.ValueExists(kCU, path, "ContigFileAllocSize"));
}

TEST_F(FakeRegistryValuesTest, AKeyThatRefusesQueriesHoldsNoValues) {
  // The answers match the table's row for an absent value: empty text, but an error for an
  // integer.
  registry.SetGrantedAccess(kCU, registry_cases::kKey, reg::kEnumerateSubKeys);
  EXPECT_FALSE(values.ValueExists(kCU, registry_cases::kKey, "Dword"));
  EXPECT_EQ(values.GetDataType(kCU, registry_cases::kKey, "Text"), platform::ValueType::Missing);
  EXPECT_EQ(values.ReadString(kCU, registry_cases::kKey, "Text"), "");
  EXPECT_THROW(values.ReadInteger(kCU, registry_cases::kKey, "Dword"), RegistryError);
}

TEST_F(FakeRegistryValuesTest, TextThatGrewBeforeItWasReadFails) {
  // Text holds 2 bytes, Y and a NUL; 4 bytes take their place before the read. The call must raise
  // rather than return a cut text.
  registry.ChangeBeforeRead(kCU, registry_cases::kKey, "Text", platform::kRegSz, std::string("Yes\0", 4));
  try {
    values.ReadString(kCU, registry_cases::kKey, "Text");
    ADD_FAILURE() << "the read raised nothing";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Failed to get data for 'Text'");
  }
}

}  // namespace
}  // namespace fake
