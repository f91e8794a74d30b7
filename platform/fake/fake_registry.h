#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace fake {

// Access rights with the platform's numbers, so tests read like the registry
// they stand for (the value types are platform::kRegSz and its companions).
namespace reg {
constexpr std::uint32_t kQueryValue = 0x0001;
constexpr std::uint32_t kSetValue = 0x0002;
constexpr std::uint32_t kCreateSubKey = 0x0004;
constexpr std::uint32_t kEnumerateSubKeys = 0x0008;
constexpr std::uint32_t kNotify = 0x0010;
constexpr std::uint32_t kCreateLink = 0x0020;
constexpr std::uint32_t kDelete = 0x10000;
constexpr std::uint32_t kReadControl = 0x20000;
constexpr std::uint32_t kRead = kReadControl | kQueryValue | kEnumerateSubKeys | kNotify;
constexpr std::uint32_t kReadFallback = kReadControl | kEnumerateSubKeys | kQueryValue;
constexpr std::uint32_t kAllAccess = 0xF003F;
}  // namespace reg

// An in-memory registry with the platform's semantics where the procedures rely
// on them: subkeys and values listed in the order they were made, names compared
// without regard to case, a default value listed (with an empty name) only when
// set, keys that grant only some access, entries whose enumeration fails, keys
// deleted only when they have no subkeys, and handles that stay valid but
// useless once their key is deleted. Every key has its real name, below
// "\REGISTRY\MACHINE" or the user's "\REGISTRY\USER\<SID>"; the classes root
// is HKLM\SOFTWARE\Classes, or with MergeClassesRoot the user's
// Software\Classes over the machine's. Registry links are followed on the way
// to a key and opened as themselves at its end, redirected keys (as the 32-bit
// view redirects HKLM\SOFTWARE) always lead on; names and texts can be marked
// as shown for what Windows-1251 cannot hold. Paths given
// to the set-up functions are below the root, with or without a leading "\".
// Access objects must not outlive the registry that made them.
class FakeRegistry : public platform::Registry {
 public:
  // One RegOpenKeyEx call as the registry saw it.
  struct Open {
    int object;         // which access object asked, numbered from 1 in order of Make
    std::string asked;  // the key string given to the object
    std::string path;   // the key it named, "\A\B" ("" for a root), or "?" when it names none
    std::uint32_t access;
    bool succeeded;
  };

  FakeRegistry();
  ~FakeRegistry() override;
  FakeRegistry(const FakeRegistry&) = delete;
  FakeRegistry& operator=(const FakeRegistry&) = delete;

  void AddKey(platform::RootKey root, const std::string& path);
  // Sets a value (making the key and its parents); an existing value keeps its place.
  void SetValue(platform::RootKey root,
                const std::string& path,
                const std::string& name,
                std::uint32_t type,
                const std::string& data);
  // A REG_SZ (REG_EXPAND_SZ) value holding `text` and its terminating NUL.
  void SetString(platform::RootKey root, const std::string& path, const std::string& name, const std::string& text);
  void SetExpandString(platform::RootKey root,
                       const std::string& path,
                       const std::string& name,
                       const std::string& text);
  void SetDword(platform::RootKey root, const std::string& path, const std::string& name, std::uint32_t value);

  // The user's hive, as the registry names it.
  static constexpr char kUserHive[] = "\\REGISTRY\\USER\\S-1-5-21-7-7-7-1001";

  // From here on the classes root is two keys merged, as Windows merges it:
  // HKCU\Software\Classes over HKLM\SOFTWARE\Classes. A direct subkey is the
  // user's when the user has one of that name, else the machine's; keys set up
  // below the classes root are made in the machine's.
  void MergeClassesRoot();

  // The key at `path` becomes a registry link to the key of the real name
  // `target`: it keeps no subkeys and holds "SymbolicLinkValue".
  void MakeLink(platform::RootKey root, const std::string& path, const std::string& target);
  // Every open that reaches the key at `path` goes on to the key at `to`
  // (below the same root), as the 32-bit view sends HKLM\SOFTWARE to its
  // Wow6432Node; access objects made for RegistryAccess::WriteBack, which
  // stand for the 64-bit view, are not redirected.
  void Redirect(platform::RootKey root, const std::string& path, const std::string& to);
  // The name of the key at `path` as listed is shown for one Windows-1251
  // cannot hold: opening it by that name does not reach it.
  void MarkNameInexact(platform::RootKey root, const std::string& path);
  // The same for a value's name (no read by it reaches it), and for its data:
  // the text read is shown, never exact.
  void MarkValueNameInexact(platform::RootKey root, const std::string& path, const std::string& name);
  void MarkValueDataInexact(platform::RootKey root, const std::string& path, const std::string& name);

  // The rights an open of this key may ask (all by default).
  void SetGrantedAccess(platform::RootKey root, const std::string& path, std::uint32_t rights);
  // Enumerating this subkey (value) of the key at `path` fails; it still counts.
  void FailKeyEnumeration(platform::RootKey root, const std::string& path, const std::string& subkey);
  void FailValueEnumeration(platform::RootKey root, const std::string& path, const std::string& value);
  // The next ReadString of this value finds it changed to `type` and `data`
  // after it has measured the data and before it reads it.
  void ChangeBeforeRead(platform::RootKey root,
                        const std::string& path,
                        const std::string& name,
                        std::uint32_t type,
                        const std::string& data);

  bool KeyExists(platform::RootKey root, const std::string& path) const;
  bool ValueExists(platform::RootKey root, const std::string& path, const std::string& name) const;
  // Subkey and value names as stored, in enumeration order.
  std::vector<std::string> SubkeyNames(platform::RootKey root, const std::string& path) const;
  std::vector<std::string> ValueNames(platform::RootKey root, const std::string& path) const;

  // Handles open right now, over every access object.
  int OpenKeyCount() const;

  // Every open asked for, in order; `onOpen` sees each as it is made.
  std::vector<Open> opens;
  std::function<void(const Open&)> onOpen;

  std::unique_ptr<platform::RegistryKey> Make(platform::RootKey root, platform::RegistryAccess access) override;

  struct Node;

 private:
  friend class FakeRegistryValues;
  class Handle;
  class Key;

  std::shared_ptr<Node> Root(platform::RootKey root) const;
  // The key at `path` below `root`, made with its parents when `make` is set.
  std::shared_ptr<Node> Find(platform::RootKey root, const std::string& path, bool make) const;
  // Records and performs one open of `below` beneath `base`; a link at its
  // end is followed when `follow` is set, redirections only when `redirected`.
  Handle OpenHandle(int object,
                    const std::shared_ptr<Node>& base,
                    const std::string& below,
                    const std::string& asked,
                    std::uint32_t access,
                    bool follow = false,
                    bool redirected = true);
  // The key of the real name `name`, if there is one.
  std::shared_ptr<Node> ByRealName(const std::string& name) const;
  // Where `node`, reached on the way to a key, leads: its redirection (unless
  // `redirected` is false, as in the 64-bit view), or the target of a link
  // when `follow` is set; nullptr for a dead link.
  std::shared_ptr<Node> Resolve(std::shared_ptr<Node> node, bool follow, bool redirected = true) const;
  // A new subkey `name` of `parent`, listed last.
  static std::shared_ptr<Node> AddChild(const std::shared_ptr<Node>& parent, const std::string& name);
  std::shared_ptr<Node> Child(const std::shared_ptr<Node>& node, const std::string& name) const;
  std::vector<std::shared_ptr<Node>> Children(const Node& node) const;

  std::shared_ptr<Node> roots_[3];
  bool mergedClasses_ = false;
  int openKeys_ = 0;
  int objects_ = 0;
};

// The single reads over a FakeRegistry, answered as the platform answers them.
// Each open asks only to query values, follows a link at its end as a plain
// RegOpenKeyEx does, and is recorded in the registry's `opens` as made by
// object 0.
class FakeRegistryValues : public platform::RegistryValues {
 public:
  explicit FakeRegistryValues(FakeRegistry& registry) : registry_(registry) {}

  bool KeyExists(platform::RootKey root, const std::string& path) override;
  bool ValueExists(platform::RootKey root, const std::string& path, const std::string& name) override;
  platform::ValueType GetDataType(platform::RootKey root, const std::string& path, const std::string& name) override;
  std::string ReadString(platform::RootKey root, const std::string& path, const std::string& name) override;
  std::uint32_t ReadInteger(platform::RootKey root, const std::string& path, const std::string& name) override;

 private:
  // Calls `read` with the value, or nullptr when the key does not open or
  // holds no such value, while the key is open.
  template <class Read>
  auto WithValue(platform::RootKey root, const std::string& path, const std::string& name, Read read);

  FakeRegistry& registry_;
};

}  // namespace fake
