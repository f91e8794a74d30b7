#include "platform/fake/fake_registry.h"

#include <gtest/gtest.h>

namespace fake {
namespace {

using platform::RegistryAccess;
using platform::RegistryError;
using platform::RootKey;
using platform::ValueType;
using Names = std::vector<std::string>;

constexpr RootKey kCU = RootKey::CurrentUser;

class FakeRegistryTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::RegistryKey> Reader() { return registry.Make(kCU, RegistryAccess::Read); }
  std::unique_ptr<platform::RegistryKey> Writer() { return registry.Make(kCU, RegistryAccess::All); }

  // The key an object has current, found by what its empty relative open reaches.
  std::string CurrentPath(platform::RegistryKey& key) {
    key.OpenKeyReadOnly("");
    return registry.opens.back().path;
  }

  FakeRegistry registry;
};

TEST_F(FakeRegistryTest, ListsInCreationOrderAndFindsNamesWhateverTheirCase) {
  registry.AddKey(kCU, "\\Soft\\Zeta");
  registry.AddKey(kCU, "\\Soft\\alpha");
  registry.AddKey(kCU, "\\SOFT\\Мир");
  registry.SetString(kCU, "\\Soft", "b", "1");
  registry.SetString(kCU, "\\Soft", "A", "2");
  registry.SetString(kCU, "\\Soft", "B", "3");  // the same value: keeps its place

  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly("\\soft"));
  Names names;
  key->GetKeyNames(names);
  EXPECT_EQ(names, (Names{"Zeta", "alpha", "Мир"}));
  key->GetValueNames(names);
  EXPECT_EQ(names, (Names{"b", "A"}));
  EXPECT_EQ(key->ReadString("B"), "3");
  EXPECT_TRUE(key->OpenKeyReadOnly("МИР"));
  EXPECT_EQ(key->GetKeyInfo().subKeys, 0u);
}

TEST_F(FakeRegistryTest, DefaultValueIsListedWithAnEmptyNameOnlyWhenSet) {
  registry.SetString(kCU, "\\K", "x", "1");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly("\\K"));
  Names names;
  key->GetValueNames(names);
  EXPECT_EQ(names, (Names{"x"}));
  EXPECT_EQ(key->GetDataType(""), ValueType::Missing);

  registry.SetString(kCU, "\\K", "", "");
  key->GetValueNames(names);
  EXPECT_EQ(names, (Names{"x", ""}));
  EXPECT_EQ(key->GetDataType(""), ValueType::String);
  EXPECT_EQ(key->GetKeyInfo().values, 2u);
}

TEST_F(FakeRegistryTest, KeyStringsAreAbsoluteWithABackslashElseBelowTheCurrentKey) {
  registry.AddKey(kCU, "\\A\\B\\C");
  registry.AddKey(kCU, "\\B");
  auto key = Reader();
  EXPECT_EQ(CurrentPath(*key), "");  // no current key: the empty string opens the root
  ASSERT_TRUE(key->OpenKeyReadOnly("A"));
  ASSERT_TRUE(key->OpenKeyReadOnly("B"));
  EXPECT_EQ(registry.opens.back().path, "\\A\\B");
  ASSERT_TRUE(key->OpenKeyReadOnly("\\B"));
  EXPECT_EQ(registry.opens.back().path, "\\B");
  ASSERT_TRUE(key->OpenKeyReadOnly("\\A\\B\\"));  // one trailing backslash is allowed
  EXPECT_EQ(CurrentPath(*key), "\\A\\B");
  EXPECT_FALSE(key->OpenKeyReadOnly("\\A\\\\B"));
  EXPECT_FALSE(key->OpenKeyReadOnly("C\\D"));
  EXPECT_EQ(CurrentPath(*key), "\\A\\B") << "a failed read-only open keeps the current key";
}

TEST_F(FakeRegistryTest, FailedOpenKeyLeavesNoCurrentKey) {
  registry.SetString(kCU, "\\A", "v", "1");
  registry.AddKey(kCU, "\\X");
  auto key = Writer();
  ASSERT_TRUE(key->OpenKey("\\A"));
  EXPECT_FALSE(key->OpenKey("Missing"));
  EXPECT_FALSE(key->DeleteValue("v"));
  EXPECT_EQ(key->GetKeyInfo().values, 0u);
  EXPECT_TRUE(key->OpenKey("X")) << "relative opens go below the root again";
  EXPECT_EQ(registry.opens.back().path, "\\X");
  EXPECT_EQ(registry.opens.back().access, reg::kAllAccess);
}

TEST_F(FakeRegistryTest, ReadOnlyOpenFallsBackTwiceAndAQueryOnlyKeyListsEmptySubkeyNames) {
  registry.AddKey(kCU, "\\Full");
  registry.AddKey(kCU, "\\NoNotify\\Sub");
  registry.AddKey(kCU, "\\QueryOnly\\Sub1");
  registry.AddKey(kCU, "\\QueryOnly\\Sub2");
  registry.SetString(kCU, "\\QueryOnly", "v", "text");
  registry.AddKey(kCU, "\\Nothing");
  registry.SetGrantedAccess(kCU, "\\NoNotify", reg::kReadFallback);
  registry.SetGrantedAccess(kCU, "\\QueryOnly", reg::kQueryValue);
  registry.SetGrantedAccess(kCU, "\\Nothing", reg::kDelete);

  struct Case {
    const char* key;
    std::vector<std::uint32_t> asked;
    bool opened;
  };
  const Case cases[] = {
      {"\\Full", {reg::kRead}, true},
      {"\\NoNotify", {reg::kRead, reg::kReadFallback}, true},
      {"\\QueryOnly", {reg::kRead, reg::kReadFallback, reg::kQueryValue}, true},
      {"\\Nothing", {reg::kRead, reg::kReadFallback, reg::kQueryValue}, false},
      {"\\Missing", {reg::kRead, reg::kReadFallback, reg::kQueryValue}, false},
  };
  for (const Case& c : cases) {
    registry.opens.clear();
    auto key = Reader();
    EXPECT_EQ(key->OpenKeyReadOnly(c.key), c.opened) << c.key;
    std::vector<std::uint32_t> asked;
    for (const auto& open : registry.opens) asked.push_back(open.access);
    EXPECT_EQ(asked, c.asked) << c.key;
  }

  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly("\\QueryOnly"));
  Names names;
  key->GetKeyNames(names);
  EXPECT_EQ(names, (Names{"", ""}));
  EXPECT_EQ(key->ReadString("v"), "text");
}

TEST_F(FakeRegistryTest, FailedEnumerationsAreListedAsEmptyNames) {
  registry.AddKey(kCU, "\\K\\one");
  registry.AddKey(kCU, "\\K\\two");
  registry.SetString(kCU, "\\K", "a", "1");
  registry.SetString(kCU, "\\K", "b", "2");
  registry.FailKeyEnumeration(kCU, "\\K", "one");
  registry.FailValueEnumeration(kCU, "\\K", "b");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly("\\K"));
  Names names;
  key->GetKeyNames(names);
  EXPECT_EQ(names, (Names{"", "two"}));
  key->GetValueNames(names);
  EXPECT_EQ(names, (Names{"a", ""}));
}

TEST_F(FakeRegistryTest, NameListsHoldOneEntryForEverySubkeyAndValueCounted) {
  registry.AddKey(kCU, "\\Lists\\Plain\\Sub");
  registry.SetString(kCU, "\\Lists\\Plain", "v", "1");
  registry.AddKey(kCU, "\\Lists\\Failing\\One");
  registry.AddKey(kCU, "\\Lists\\Failing\\Two");
  registry.SetString(kCU, "\\Lists\\Failing", "a", "1");
  registry.SetString(kCU, "\\Lists\\Failing", "", "");
  registry.FailKeyEnumeration(kCU, "\\Lists\\Failing", "One");
  registry.FailValueEnumeration(kCU, "\\Lists\\Failing", "a");
  registry.AddKey(kCU, "\\Lists\\QueryOnly\\Sub");
  registry.SetGrantedAccess(kCU, "\\Lists\\QueryOnly", reg::kQueryValue);
  registry.AddKey(kCU, "\\Lists\\Empty");
  for (const char* path : {"\\Lists\\Plain", "\\Lists\\Failing", "\\Lists\\QueryOnly", "\\Lists\\Empty"}) {
    auto key = Reader();
    ASSERT_TRUE(key->OpenKeyReadOnly(path)) << path;
    const platform::KeyInfo info = key->GetKeyInfo();
    Names subkeys, values;
    key->GetKeyNames(subkeys);
    key->GetValueNames(values);
    EXPECT_EQ(subkeys.size(), info.subKeys) << path;
    EXPECT_EQ(values.size(), info.values) << path;
    EXPECT_EQ(key->HasSubKeys(), info.subKeys > 0) << path;
  }
}

TEST_F(FakeRegistryTest, ReadStringStopsAtNulAndRaisesForOtherTypes) {
  registry.SetValue(kCU, "\\K", "nul", platform::kRegSz, std::string("abc\0def", 7));
  registry.SetValue(kCU, "\\K", "empty", platform::kRegSz, "");
  registry.SetExpandString(kCU, "\\K", "expand", "%TEMP%\\x");
  registry.SetDword(kCU, "\\K", "dword", 7);
  registry.SetValue(kCU, "\\K", "binary", platform::kRegBinary, "");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly("\\K"));
  EXPECT_EQ(key->ReadString("nul"), "abc");
  EXPECT_EQ(key->ReadString("empty"), "");
  EXPECT_EQ(key->ReadString("expand"), "%TEMP%\\x");
  EXPECT_EQ(key->ReadString("missing"), "");
  EXPECT_EQ(key->ReadString("binary"), "") << "a value of size 0 is empty whatever its type";
  EXPECT_THROW(key->ReadString("dword"), RegistryError);
  EXPECT_EQ(key->GetDataType("nul"), ValueType::String);
  EXPECT_EQ(key->GetDataType("expand"), ValueType::ExpandString);
  EXPECT_EQ(key->GetDataType("dword"), ValueType::Other);
}

TEST_F(FakeRegistryTest, AValueChangedBetweenMeasureAndReadRaisesUnlessItStillFits) {
  struct Case {
    std::uint32_t type;
    std::string data;
    bool raises;
  };
  const Case cases[] = {
      {platform::kRegDword, std::string(4, '\1'), true},
      {platform::kRegSz, std::string("C:\\much\\longer\\path.exe\0", 24), true},
      {platform::kRegSz, std::string("C:\\b\0", 5), false},
  };
  for (const Case& c : cases) {
    registry.SetString(kCU, "\\K", "v", "C:\\a\\app.exe");
    registry.ChangeBeforeRead(kCU, "\\K", "v", c.type, c.data);
    auto key = Reader();
    ASSERT_TRUE(key->OpenKeyReadOnly("\\K"));
    if (c.raises) {
      EXPECT_THROW(key->ReadString("v"), RegistryError);
    } else {
      EXPECT_EQ(key->ReadString("v"), "C:\\b");
    }
  }
}

TEST_F(FakeRegistryTest, DeleteKeyRemovesTheTreeDeepestFirstAndLeavesItsSiblings) {
  registry.AddKey(kCU, "\\Soft\\Ext\\A\\A1");
  registry.AddKey(kCU, "\\Soft\\Ext\\B");
  registry.AddKey(kCU, "\\Soft\\Other");
  auto key = Writer();
  EXPECT_TRUE(key->DeleteKey("\\Soft\\Ext"));
  EXPECT_FALSE(registry.KeyExists(kCU, "\\Soft\\Ext"));
  EXPECT_EQ(registry.SubkeyNames(kCU, "\\Soft"), (Names{"Other"}));
  Names opened;
  for (const auto& open : registry.opens) opened.push_back(open.path);
  EXPECT_EQ(opened, (Names{"\\Soft\\Ext", "\\Soft\\Ext\\B", "\\Soft\\Ext\\A", "\\Soft\\Ext\\A\\A1"}));
  EXPECT_EQ(registry.OpenKeyCount(), 0);
  EXPECT_FALSE(key->DeleteKey("\\Soft\\Ext"));
  EXPECT_FALSE(key->DeleteKey("\\"));
}

TEST_F(FakeRegistryTest, DeleteKeyKeepsWhatItMayNotDelete) {
  registry.AddKey(kCU, "\\Ext\\Locked\\Inner");
  registry.AddKey(kCU, "\\Ext\\Hidden");
  registry.AddKey(kCU, "\\Closed\\Sub");
  registry.SetGrantedAccess(kCU, "\\Ext\\Locked", reg::kRead);
  registry.FailKeyEnumeration(kCU, "\\Ext", "Hidden");
  registry.SetGrantedAccess(kCU, "\\Closed", reg::kRead | reg::kDelete);
  auto key = Writer();
  EXPECT_FALSE(key->DeleteKey("\\Ext"));
  EXPECT_EQ(registry.SubkeyNames(kCU, "\\Ext"), (Names{"Locked", "Hidden"}));
  EXPECT_EQ(registry.SubkeyNames(kCU, "\\Ext\\Locked"), (Names{"Inner"}));
  EXPECT_FALSE(key->DeleteKey("\\Closed")) << "not opened for full access: its subkey stays, so does it";
  EXPECT_TRUE(registry.KeyExists(kCU, "\\Closed\\Sub"));
}

TEST_F(FakeRegistryTest, DeleteKeyIsRelativeToTheCurrentKeyAndKeepsIt) {
  registry.AddKey(kCU, "\\A\\B\\C");
  auto key = Writer();
  ASSERT_TRUE(key->OpenKey("\\A"));
  EXPECT_TRUE(key->DeleteKey("B"));
  EXPECT_FALSE(registry.KeyExists(kCU, "\\A\\B"));
  EXPECT_EQ(CurrentPath(*key), "\\A");
}

TEST_F(FakeRegistryTest, DeleteValueNeedsACurrentKeyWithWriteAccess) {
  registry.SetString(kCU, "\\K", "", "default");
  registry.SetString(kCU, "\\K", "Path", "x");
  auto reader = Reader();
  ASSERT_TRUE(reader->OpenKeyReadOnly("\\K"));
  EXPECT_FALSE(reader->DeleteValue("Path"));

  auto key = Writer();
  EXPECT_FALSE(key->DeleteValue("Path"));
  ASSERT_TRUE(key->OpenKey("\\K"));
  EXPECT_TRUE(key->DeleteValue(""));
  EXPECT_EQ(registry.ValueNames(kCU, "\\K"), (Names{"Path"}));
  EXPECT_FALSE(key->DeleteValue(""));
  EXPECT_TRUE(key->DeleteValue("PATH"));
}

TEST_F(FakeRegistryTest, CountsOpenKeysAndAHandleOfADeletedKeyIsUseless) {
  registry.SetString(kCU, "\\Gone", "v", "1");
  {
    auto a = Reader();
    auto b = Reader();
    ASSERT_TRUE(a->OpenKeyReadOnly("\\Gone"));
    ASSERT_TRUE(b->OpenKeyReadOnly(""));
    ASSERT_TRUE(b->OpenKeyReadOnly("Gone"));
    EXPECT_EQ(registry.OpenKeyCount(), 2);
    EXPECT_EQ(registry.opens.back().object, 2);

    EXPECT_TRUE(Writer()->DeleteKey("\\Gone"));
    EXPECT_EQ(a->GetKeyInfo().values, 0u);
    EXPECT_EQ(a->ReadString("v"), "");
    EXPECT_FALSE(a->OpenKeyReadOnly(""));
  }
  EXPECT_EQ(registry.OpenKeyCount(), 0);
}

}  // namespace
}  // namespace fake
