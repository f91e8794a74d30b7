#pragma once

// What every platform::Registry must do the same way, whether it is the
// in-memory fake of the host tests or the real registry under Windows. A test
// program includes this header once and defines contract::MakeRegistryArranger
// for the registry it tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace contract {

// The scratch key the cases work in, absolute below HKEY_CURRENT_USER.
constexpr char kScratchKey[] = "\\Software\\VeltranaContract";

// Sets up the state a case needs below the scratch key, behind the registry's
// back, and reads it back the way the platform itself enumerates it. Made empty
// for each case; the scratch key is gone once it is destroyed. Paths are below
// the scratch key ("A\B").
class RegistryArranger {
 public:
  virtual ~RegistryArranger() = default;

  virtual platform::Registry& Registry() = 0;

  // Makes the key and its parents.
  virtual void AddKey(const std::string& path) = 0;
  // Sets a value with exactly these bytes of data (making the key).
  virtual void SetValue(const std::string& path,
                        const std::string& name,
                        std::uint32_t type,
                        const std::string& data) = 0;

  virtual bool KeyExists(const std::string& path) = 0;
  virtual bool ValueExists(const std::string& path, const std::string& name) = 0;

  // The names in the order the platform's own enumeration gives them.
  virtual std::vector<std::string> PlatformSubkeyNames(const std::string& path) = 0;
  virtual std::vector<std::string> PlatformValueNames(const std::string& path) = 0;

  // A subkey of `parent` whose name is `base` followed by a letter
  // Windows-1251 lacks ("é", shown as "?").
  virtual void AddLossyKey(const std::string& parent, const std::string& base) = 0;
  // A REG_SZ value whose name is `base` and that look-alike, holding `text`.
  virtual void SetLossyName(const std::string& path, const std::string& base, const std::string& text) = 0;
  // A REG_SZ value `name` holding `base`, that look-alike and a NUL.
  virtual void SetLossyText(const std::string& path, const std::string& name, const std::string& base) = 0;
  // Makes `path` a registry link to the key `target`.
  virtual void MakeLink(const std::string& path, const std::string& target) = 0;

  // The key grants nobody any right (an empty access list), its owner included.
  virtual void DenyAll(const std::string& path) = 0;

  // A REG_SZ value holding `text` and its terminating NUL.
  void SetString(const std::string& path, const std::string& name, const std::string& text) {
    SetValue(path, name, platform::kRegSz, text + std::string(1, '\0'));
  }
};

// Defined by the test program for the registry it tests.
std::unique_ptr<RegistryArranger> MakeRegistryArranger();

namespace registry_contract {

using platform::RegistryAccess;
using platform::RootKey;
using platform::ValueType;
using Names = std::vector<std::string>;

// The absolute key string of `path` below the scratch key.
inline std::string At(const std::string& path) {
  return std::string(kScratchKey) + "\\" + path;
}

inline Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

class RegistryContract : public ::testing::Test {
 protected:
  void SetUp() override { arrange = MakeRegistryArranger(); }
  void TearDown() override { arrange.reset(); }

  std::unique_ptr<platform::RegistryKey> Reader() {
    return arrange->Registry().Make(RootKey::CurrentUser, RegistryAccess::Read);
  }
  std::unique_ptr<platform::RegistryKey> Writer() {
    return arrange->Registry().Make(RootKey::CurrentUser, RegistryAccess::All);
  }

  std::unique_ptr<RegistryArranger> arrange;
};

// The order of the real registry is its own (sorted subkeys on most systems):
// what both must share is that every entry is listed once, in the platform's order.
TEST_F(RegistryContract, ListsEverySubkeyAndValueOnceInThePlatformsOrder) {
  for (const char* name : {"b", "C", "a", "Мир"}) arrange->AddKey(std::string("List\\") + name);
  for (const char* name : {"z", "A", "m"}) arrange->SetString("List", name, "1");

  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly(At("List")));
  Names names;
  key->GetKeyNames(names);
  EXPECT_EQ(names, arrange->PlatformSubkeyNames("List"));
  EXPECT_EQ(Sorted(names), Sorted({"b", "C", "a", "Мир"}));
  key->GetValueNames(names);
  EXPECT_EQ(names, arrange->PlatformValueNames("List"));
  EXPECT_EQ(Sorted(names), Sorted({"z", "A", "m"}));

  const platform::KeyInfo info = key->GetKeyInfo();
  EXPECT_EQ(info.subKeys, 4u);
  EXPECT_EQ(info.values, 3u);
  EXPECT_TRUE(key->HasSubKeys());
  ASSERT_TRUE(key->OpenKeyReadOnly("a"));
  EXPECT_FALSE(key->HasSubKeys());
}

TEST_F(RegistryContract, ListsTheDefaultValueWithAnEmptyNameOnlyWhenSet) {
  arrange->SetString("Default", "x", "1");
  {
    auto key = Reader();
    ASSERT_TRUE(key->OpenKeyReadOnly(At("Default")));
    Names names;
    key->GetValueNames(names);
    EXPECT_EQ(names, Names{"x"});
    EXPECT_EQ(key->GetDataType(""), ValueType::Missing);
    EXPECT_EQ(key->ReadString(""), "");
  }

  arrange->SetString("Default", "", "d");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly(At("Default")));
  Names names;
  key->GetValueNames(names);
  EXPECT_EQ(Sorted(names), Sorted({"", "x"}));
  EXPECT_EQ(key->GetDataType(""), ValueType::String);
  EXPECT_EQ(key->ReadString(""), "d");
}

TEST_F(RegistryContract, FailedReadOnlyOpenKeepsTheCurrentKey) {
  arrange->SetString("Keep", "v", "kept");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly(At("Keep")));
  EXPECT_FALSE(key->OpenKeyReadOnly("Missing"));
  EXPECT_FALSE(key->OpenKeyReadOnly(At("Missing")));
  EXPECT_EQ(key->GetKeyInfo().values, 1u);
  EXPECT_EQ(key->ReadString("v"), "kept");
}

TEST_F(RegistryContract, FailedOpenLeavesNoCurrentKey) {
  arrange->SetString("Keep", "v", "kept");
  auto key = Writer();
  ASSERT_TRUE(key->OpenKey(At("Keep")));
  EXPECT_FALSE(key->OpenKey("Missing"));
  EXPECT_EQ(key->GetKeyInfo().values, 0u);
  EXPECT_EQ(key->GetDataType("v"), ValueType::Missing);
  EXPECT_FALSE(key->DeleteValue("v"));
  EXPECT_TRUE(arrange->ValueExists("Keep", "v"));
  // With no current key a relative string starts at the root.
  EXPECT_TRUE(key->OpenKey(std::string(kScratchKey).substr(1) + "\\Keep"));
  EXPECT_EQ(key->ReadString("v"), "kept");
}

// Only an open that found no key tells that the key is gone; one refused for
// its rights says nothing about it.
TEST_F(RegistryContract, AFailedOpenTellsAKeyThatIsGoneFromOneThatCannotBeOpened) {
  arrange->SetString("Locked", "v", "C:\\x.exe");
  arrange->AddKey("Deleted\\Inner");
  arrange->DenyAll("Locked");
  auto reader = Reader();
  auto writer = Writer();
  for (platform::RegistryKey* key : {reader.get(), writer.get()}) {
    const auto open = [&](const std::string& path) {
      return key == reader.get() ? key->OpenKeyReadOnly(path) : key->OpenKey(path);
    };
    EXPECT_FALSE(open(At("Locked")));
    EXPECT_FALSE(key->LastOpenFoundNoKey()) << "refused for its rights";
    EXPECT_FALSE(open(At("Missing")));
    EXPECT_TRUE(key->LastOpenFoundNoKey());
    EXPECT_FALSE(open(At("Missing\\Deeper")));
    EXPECT_TRUE(key->LastOpenFoundNoKey()) << "a key on the way is missing";
    ASSERT_TRUE(open(At("Deleted")));
    EXPECT_FALSE(key->LastOpenFoundNoKey());
  }
  // Below a current key that another object deleted meanwhile.
  auto remover = Writer();
  ASSERT_TRUE(remover->DeleteKey(At("Deleted")));
  EXPECT_FALSE(writer->OpenKey("Inner"));
  EXPECT_TRUE(writer->LastOpenFoundNoKey()) << "below a deleted key";
}

TEST_F(RegistryContract, RelativeStringsStartAtTheCurrentKeyAbsoluteOnesAtTheRoot) {
  arrange->SetString("Rel\\Child", "c", "child");
  arrange->SetString("Other", "o", "other");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly(std::string(kScratchKey).substr(1) + "\\Rel"));
  ASSERT_TRUE(key->OpenKeyReadOnly("CHILD"));
  EXPECT_EQ(key->ReadString("c"), "child");
  ASSERT_TRUE(key->OpenKeyReadOnly(At("other")));
  EXPECT_EQ(key->ReadString("o"), "other");
  ASSERT_TRUE(key->OpenKeyReadOnly(""));
  EXPECT_EQ(key->ReadString("o"), "other");
  EXPECT_FALSE(key->OpenKeyReadOnly("Rel"));
  EXPECT_TRUE(key->OpenKeyReadOnly(At("Rel\\Child\\")));
  EXPECT_EQ(key->ReadString("c"), "child");
}

// Key and value names compare without case as Windows lowers the letters of
// code page 1251: А to Я and Ё, and those of the other Cyrillic alphabets it holds.
TEST_F(RegistryContract, NamesCompareWithoutCaseOverEveryLetterOfTheCodePage) {
  struct Letter {
    const char* upper;
    const char* lower;
  };
  const Letter letters[] = {{"Ж", "ж"}, {"Я", "я"}, {"Ё", "ё"}, {"Ђ", "ђ"}, {"Ѓ", "ѓ"}, {"Љ", "љ"},
                            {"Њ", "њ"}, {"Ќ", "ќ"}, {"Ћ", "ћ"}, {"Џ", "џ"}, {"Ў", "ў"}, {"Ј", "ј"},
                            {"Ґ", "ґ"}, {"Є", "є"}, {"Ї", "ї"}, {"І", "і"}, {"Ѕ", "ѕ"}};
  for (const Letter& letter : letters) {
    arrange->AddKey(std::string("Case\\K") + letter.upper);
    arrange->SetString("Case", std::string("V") + letter.upper, letter.upper);
  }
  auto key = Reader();
  for (const Letter& letter : letters) {
    SCOPED_TRACE(letter.upper);
    EXPECT_TRUE(key->OpenKeyReadOnly(At(std::string("Case\\k") + letter.lower)));
    ASSERT_TRUE(key->OpenKeyReadOnly(At("Case")));
    EXPECT_EQ(key->GetDataType(std::string("v") + letter.lower), ValueType::String);
    EXPECT_EQ(key->ReadString(std::string("v") + letter.lower), letter.upper);
  }
}

struct TypeCase {
  const char* name;
  std::uint32_t type;
  std::string data;
  ValueType kind;
  std::optional<std::string> text;  // nullopt: ReadString raises RegistryError
};

inline const std::vector<TypeCase>& TypeCases() {
  static const std::vector<TypeCase> cases = {
      {"plain", platform::kRegSz, std::string("C:\\a.exe\0", 9), ValueType::String, "C:\\a.exe"},
      {"expandable", platform::kRegExpandSz, std::string("%TEMP%\\b\0", 9), ValueType::ExpandString, "%TEMP%\\b"},
      {"cut at the first NUL", platform::kRegSz, std::string("one\0two\0", 8), ValueType::String, "one"},
      {"no terminator", platform::kRegSz, "abc", ValueType::String, "abc"},
      {"empty string", platform::kRegSz, "", ValueType::String, ""},
      {"empty binary", platform::kRegBinary, "", ValueType::Other, ""},
      {"binary", platform::kRegBinary, "\x01\x02", ValueType::Other, std::nullopt},
      {"dword", platform::kRegDword, std::string("\x05\0\0\0", 4), ValueType::Other, std::nullopt},
      {"qword", platform::kRegQword, std::string("\x05\0\0\0\0\0\0\0", 8), ValueType::Other, std::nullopt},
      {"multi string", platform::kRegMultiSz, std::string("a\0b\0\0", 5), ValueType::Other, std::nullopt},
  };
  return cases;
}

// Listing the names first may hand the reads the data that came with the listing.
TEST_F(RegistryContract, TypesAndStringReadsOfEachKindOfValue) {
  for (const TypeCase& c : TypeCases()) arrange->SetValue("Types", c.name, c.type, c.data);
  for (bool listedFirst : {false, true}) {
    SCOPED_TRACE(listedFirst ? "names listed first" : "names not listed");
    auto key = Reader();
    ASSERT_TRUE(key->OpenKeyReadOnly(At("Types")));
    if (listedFirst) {
      Names names;
      key->GetValueNames(names);
      EXPECT_EQ(names.size(), TypeCases().size());
    }
    for (const TypeCase& c : TypeCases()) {
      EXPECT_EQ(key->GetDataType(c.name), c.kind) << c.name;
      if (c.text) {
        EXPECT_EQ(key->ReadString(c.name), *c.text) << c.name;
      } else {
        EXPECT_THROW(key->ReadString(c.name), platform::RegistryError) << c.name;
      }
    }
    EXPECT_EQ(key->GetDataType("missing"), ValueType::Missing);
    EXPECT_EQ(key->ReadString("missing"), "");
  }
}

TEST_F(RegistryContract, DeleteKeyRemovesTheWholeTree) {
  arrange->SetString("Tree\\A\\A1\\A11", "v", "1");
  arrange->AddKey("Tree\\A\\A2");
  arrange->SetString("Tree\\B\\B1", "v", "1");
  arrange->SetString("Tree", "v", "1");
  auto key = Writer();

  EXPECT_TRUE(key->DeleteKey(At("Tree\\A")));
  EXPECT_FALSE(arrange->KeyExists("Tree\\A"));
  EXPECT_TRUE(arrange->KeyExists("Tree\\B\\B1"));

  ASSERT_TRUE(key->OpenKey(At("Tree")));
  EXPECT_TRUE(key->DeleteKey("b"));
  EXPECT_FALSE(arrange->KeyExists("Tree\\B"));
  EXPECT_FALSE(key->DeleteKey("Missing"));
  EXPECT_TRUE(arrange->ValueExists("Tree", "v"));
}

// The empty string names the current key itself, and nobody means to delete that.
TEST_F(RegistryContract, DeleteKeyOfTheEmptyStringDeletesNothing) {
  arrange->SetString("Self\\Sub", "v", "1");
  auto key = Writer();
  ASSERT_TRUE(key->OpenKey(At("Self")));
  EXPECT_FALSE(key->DeleteKey(""));
  EXPECT_TRUE(arrange->KeyExists("Self\\Sub"));
}

TEST_F(RegistryContract, DeleteValueNeedsACurrentKeyOpenedForWriting) {
  arrange->SetString("Values", "v", "1");
  arrange->SetString("Values", "w", "2");
  auto writer = Writer();
  EXPECT_FALSE(writer->DeleteValue("v"));
  EXPECT_TRUE(arrange->ValueExists("Values", "v"));

  ASSERT_TRUE(writer->OpenKey(At("Values")));
  EXPECT_TRUE(writer->DeleteValue("V"));
  EXPECT_FALSE(arrange->ValueExists("Values", "v"));
  EXPECT_FALSE(writer->DeleteValue("v"));

  auto reader = Reader();
  ASSERT_TRUE(reader->OpenKeyReadOnly(At("Values")));
  EXPECT_FALSE(reader->DeleteValue("w"));
  EXPECT_TRUE(arrange->ValueExists("Values", "w"));
}

// What Windows-1251 cannot hold is shown with "?" and marked as such, opens
// nothing by that name and is never read as exact; what it holds, Cyrillic
// included, is read exactly.
TEST_F(RegistryContract, NamesAndTextsTheCodePageCannotHoldAreMarkedAndNeverExact) {
  arrange->AddKey("Lossy\\Plain");
  arrange->AddLossyKey("Lossy", "Caf");
  arrange->SetLossyName("Lossy", "Nam", "C:\\x.exe");
  arrange->SetLossyText("Lossy", "Text", "C:\\Caf");
  arrange->SetString("Lossy", "Good", "C:\\a.exe");
  arrange->SetValue("Lossy", "Tail", platform::kRegSz, std::string("a\0b\0", 4));
  arrange->SetString("Lossy", "Путь", "C:\\Документы\\Отчёт за год.doc");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly(At("Lossy")));
  Names names;
  std::vector<bool> exact;
  key->GetKeyNames(names, exact);
  ASSERT_EQ(names.size(), 2u);
  ASSERT_EQ(exact.size(), 2u);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(exact[i], names[i] == "Plain") << names[i];
  EXPECT_EQ(Sorted(names), Sorted({"Caf?", "Plain"}));
  Names values;
  key->GetValueNames(values);
  EXPECT_EQ(std::count(values.begin(), values.end(), "Nam?"), 1);
  EXPECT_EQ(key->GetDataType("Nam?"), ValueType::Missing) << "a name as shown answers for no value";
  EXPECT_EQ(key->ReadExactValue("Nam?"), std::nullopt);
  EXPECT_EQ(key->ReadString("Text"), "C:\\Caf?");
  EXPECT_EQ(key->ReadExactValue("Text"), std::nullopt);
  EXPECT_EQ(key->ReadExactValue("Name"), std::nullopt);
  EXPECT_EQ(key->ReadExactValue("Good"), (platform::ExactValue{platform::kRegSz, std::string("C:\\a.exe\0", 9)}));
  EXPECT_EQ(key->ReadExactValue("Tail"), (platform::ExactValue{platform::kRegSz, std::string("a\0b\0", 4)}));
  EXPECT_EQ(key->ReadExactValue("Путь"),
            (platform::ExactValue{platform::kRegSz, std::string("C:\\Документы\\Отчёт за год.doc\0", 30)}));
  EXPECT_EQ(key->ReadString("Путь"), "C:\\Документы\\Отчёт за год.doc");
  EXPECT_EQ(key->ReadExactValue("Missing"), std::nullopt);
  EXPECT_FALSE(key->OpenKeyReadOnly(At("Lossy\\Cafe"))) << "a look-alike name opens no key";
  EXPECT_FALSE(key->OpenKeyReadOnly(At("Lossy\\Caf?"))) << "nor does the name as shown";
}

inline bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
        std::tolower(static_cast<unsigned char>(end[i])))
      return false;
  }
  return true;
}

// A link is read as itself, followed on the way to a key and on request; the
// real name of a key is its own whatever led to it, below the user's hive.
TEST_F(RegistryContract, RealNamesAndRegistryLinks) {
  arrange->AddKey("Target\\Child");
  arrange->SetString("Target", "v", "1");
  arrange->MakeLink("Link", "Target");
  auto key = Reader();
  ASSERT_TRUE(key->OpenKeyReadOnly(""));
  const std::optional<std::string> hive = key->RealName();
  ASSERT_TRUE(hive.has_value());
  ASSERT_TRUE(key->OpenKeyReadOnly(At("Target")));
  const std::optional<std::string> target = key->RealName();
  ASSERT_TRUE(target.has_value());
  EXPECT_TRUE(EndsWithNoCase(*target, "\\Software\\VeltranaContract\\Target")) << *target;
  EXPECT_EQ(target->compare(0, hive->size(), *hive), 0) << *target << " is below " << *hive;
  EXPECT_FALSE(key->IsLink());

  ASSERT_TRUE(key->OpenKeyReadOnly(At("Link")));
  EXPECT_TRUE(key->IsLink());
  EXPECT_FALSE(key->HasSubKeys());
  EXPECT_TRUE(EndsWithNoCase(key->RealName().value_or(""), "\\VeltranaContract\\Link"));
  ASSERT_TRUE(key->OpenLinkTargetReadOnly(At("Link")));
  EXPECT_FALSE(key->IsLink());
  EXPECT_TRUE(key->HasSubKeys());
  EXPECT_EQ(key->RealName(), target);
  ASSERT_TRUE(key->OpenKeyReadOnly(At("Link\\Child")));
  EXPECT_EQ(key->RealName(), *target + "\\Child");

  auto writer = Writer();
  ASSERT_TRUE(writer->OpenKey(At("Link")));
  EXPECT_TRUE(EndsWithNoCase(writer->RealName().value_or(""), "\\Link")) << "opened as itself";
  EXPECT_FALSE(writer->DeleteValue("v"));
  EXPECT_FALSE(writer->DeleteKey(At("Link"))) << "deleting a link by name would delete its target";
  EXPECT_TRUE(arrange->ValueExists("Target", "v"));
  EXPECT_TRUE(arrange->KeyExists("Target\\Child"));
}

// Writing back, as a restore does it: keys made with their parents, values
// written with exactly their bytes, and nothing that is there ever replaced.
TEST_F(RegistryContract, CreateKeyMakesTheKeyWithItsParentsAndOpensIt) {
  arrange->SetString("Made", "kept", "1");
  for (RegistryAccess access : {RegistryAccess::All, RegistryAccess::WriteBack}) {
    SCOPED_TRACE(access == RegistryAccess::All ? "full access" : "write-back access");
    auto key = arrange->Registry().Make(RootKey::CurrentUser, access);
    ASSERT_TRUE(key->CreateKey(At("Made\\Новый\\Глубже")));
    EXPECT_TRUE(arrange->KeyExists("Made\\Новый\\Глубже"));
    EXPECT_TRUE(EndsWithNoCase(key->RealName().value_or(""), "\\VeltranaContract\\Made\\Новый\\Глубже"));
    ASSERT_TRUE(key->CreateKey(At("Made")));
    EXPECT_EQ(key->ReadString("kept"), "1") << "an existing key is opened as it is";
    ASSERT_TRUE(key->CreateKey("Relative"));
    EXPECT_TRUE(arrange->KeyExists("Made\\Relative")) << "below the current key";
    EXPECT_TRUE(key->DeleteKey(At("Made\\Relative")));
    EXPECT_TRUE(key->DeleteKey(At("Made\\Новый")));
  }
  arrange->AddKey("Locked");
  arrange->DenyAll("Locked");
  auto key = Writer();
  ASSERT_TRUE(key->OpenKey(At("Made")));
  EXPECT_FALSE(key->CreateKey(At("Locked"))) << "a key there that does not open for its rights";
  EXPECT_FALSE(key->DeleteValue("kept")) << "a failed create leaves no current key";
  EXPECT_TRUE(arrange->ValueExists("Made", "kept"));
}

// Every kind of data, a text's NULs (or its lack of one) and Cyrillic included.
TEST_F(RegistryContract, WriteNewValueWritesExactlyTheBytesGivenAndNeverOverwrites) {
  std::vector<TypeCase> cases = TypeCases();
  cases.push_back(
      {"Путь", platform::kRegSz, std::string("C:\\Документы\\Отчёт.doc\0", 23), ValueType::String, std::nullopt});
  cases.push_back(
      {"", platform::kRegExpandSz, std::string("%ПУТЬ%\0tail\0", 12), ValueType::ExpandString, std::nullopt});
  cases.push_back({"odd binary", platform::kRegBinary, std::string("\0\xFF\x10", 3), ValueType::Other, std::nullopt});
  arrange->AddKey("Write");
  for (RegistryAccess access : {RegistryAccess::All, RegistryAccess::WriteBack}) {
    SCOPED_TRACE(access == RegistryAccess::All ? "full access" : "write-back access");
    auto key = arrange->Registry().Make(RootKey::CurrentUser, access);
    EXPECT_FALSE(key->WriteNewValue("none", {platform::kRegSz, std::string("x\0", 2)})) << "no current key";
    ASSERT_TRUE(key->OpenKey(At("Write")));
    for (const TypeCase& c : cases) {
      const platform::ExactValue value{c.type, c.data};
      EXPECT_TRUE(key->WriteNewValue(c.name, value)) << c.name;
      EXPECT_EQ(key->ReadExactValue(c.name), value) << c.name;
      const platform::ExactValue other{platform::kRegSz, std::string("other\0", 6)};
      EXPECT_FALSE(key->WriteNewValue(c.name, other)) << c.name;
      EXPECT_EQ(key->ReadExactValue(c.name), value) << c.name << " is left as it was";
    }
    EXPECT_FALSE(key->WriteNewValue("PLAIN", {platform::kRegBinary, "x"})) << "names compare without case";
    EXPECT_EQ(key->ReadExactValue("plain"), (platform::ExactValue{platform::kRegSz, cases[0].data}));
    for (const TypeCase& c : cases) EXPECT_TRUE(key->DeleteValue(c.name)) << c.name;
  }
  auto reader = Reader();
  ASSERT_TRUE(reader->OpenKeyReadOnly(At("Write")));
  EXPECT_FALSE(reader->WriteNewValue("v", {platform::kRegSz, std::string("x\0", 2)})) << "opened for reading";
  EXPECT_FALSE(arrange->ValueExists("Write", "v"));
}

}  // namespace registry_contract
}  // namespace contract
