#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RootKey { ClassesRoot, CurrentUser, LocalMachine };

enum class RegistryAccess {
  Read,  // what a scan needs
  All,   // full access, for deletions
  // Full access to keys named by where they really live, for writing back
  // what a fix removed: a 32-bit program on 64-bit Windows reaches them in the
  // 64-bit view, where no path is redirected, so "SOFTWARE\Wow6432Node\X" is
  // that key and "SOFTWARE\X" the 64-bit one.
  WriteBack,
};

enum class ValueType { String, ExpandString, Other, Missing };

// Raised where the registry holds something the caller cannot use (a value of
// the wrong kind, data that changed under the reader).
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct KeyInfo {
  unsigned subKeys = 0;
  unsigned values = 0;
};

// Value types with the platform's numbers.
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;  // lowest byte first
constexpr std::uint32_t kRegDwordBigEndian = 5;
constexpr std::uint32_t kRegLink = 6;
constexpr std::uint32_t kRegMultiSz = 7;
constexpr std::uint32_t kRegQword = 11;

// How the platform reads a value's data, for every implementation of the
// interfaces below and their stand-ins alike.

// The errors of the reads, in the registry's own words, for the value `name`:
// "Invalid data type for '<name>'" (a value of a kind the read does not take),
// "Failed to get data for '<name>'" (a single read found nothing it could use)
// and "Could not get data for '<name>'" (an access object's read failed after
// it had measured the data).
RegistryError InvalidDataType(const std::string& name);
RegistryError FailedToGetData(const std::string& name);
RegistryError CouldNotGetData(const std::string& name);

// Whether a value of `type` reads as text: REG_SZ or REG_EXPAND_SZ.
bool IsStringType(std::uint32_t type);

// The kind of a value of `type` that is there (never Missing).
ValueType KindOf(std::uint32_t type);

// A string's data up to its first NUL; all of it when it has none.
std::string TextOf(const std::string& data);

// The text of a value read with data of some size: TextOf its data; raises
// InvalidDataType when it is no kind of string.
std::string StringText(const std::string& name, std::uint32_t type, const std::string& data);

// As StringText, except that data of size 0 is the empty text whatever its type.
std::string StringData(const std::string& name, std::uint32_t type, const std::string& data);

// The double word in up to four bytes of data, lowest byte first, shorter
// data zero-extended.
std::uint32_t DwordOf(std::string_view data);

// The four bytes of the double word `value`, lowest first.
std::string DwordData(std::uint32_t value);

// A value read as a double word: data longer than four bytes raises
// FailedToGetData (the platform reads into a four-byte buffer before it looks
// at the type), any type but REG_DWORD InvalidDataType.
std::uint32_t IntegerData(const std::string& name, std::uint32_t type, std::string_view data);

// Whether a key string is absolute below the root ("\A\B").
bool IsAbsoluteKey(const std::string& key);

// A key string as the path its base opens: without the one leading "\" of
// an absolute one (another one stays and names no key).
std::string WithoutLeadingBackslash(const std::string& key);

// A value as the registry holds it: its type and all of its data, a string
// type's text in Windows-1251 with every NUL it has (or lacks); any other
// type's data its raw bytes.
struct ExactValue {
  std::uint32_t type = 0;
  std::string data;

  bool operator==(const ExactValue& other) const { return type == other.type && data == other.data; }
  bool operator!=(const ExactValue& other) const { return !(*this == other); }
};

// A registry access object: a root key and at most one current key (none when
// made). Destroying it closes the current key. Key strings beginning with "\"
// are absolute below the root; any other (the empty one included) is relative
// to the current key, or to the root when there is none.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  // Opens `key` for reading, asking KEY_READ, then read-control + enumerate +
  // query, then query alone. A key that is a registry link is opened as
  // itself, not followed (links on the way to it are). On success the opened
  // key becomes current (the previous one is closed); on failure the current
  // key stays.
  virtual bool OpenKeyReadOnly(const std::string& key) = 0;

  // As OpenKeyReadOnly, except that a key that is a registry link is followed
  // to the key it names.
  virtual bool OpenLinkTargetReadOnly(const std::string& key) = 0;

  // Opens `key` with the object's access, never creating it; a registry link
  // is opened as itself, as OpenKeyReadOnly opens it, so that what is deleted
  // is what was read. On success it becomes current; on failure there is no
  // current key.
  virtual bool OpenKey(const std::string& key) = 0;

  // Whether the last open of this object (OpenKeyReadOnly,
  // OpenLinkTargetReadOnly or OpenKey) failed because no key is there: the key
  // or one on its way does not exist, or was deleted. False after an open that
  // failed for any other reason (its access rights, ...), which says nothing
  // about the key, and after one that succeeded.
  virtual bool LastOpenFoundNoKey() const = 0;

  // Whether the current key is a registry link (opened as itself).
  virtual bool IsLink() = 0;

  // The current key's own name in the registry, such as
  // "\REGISTRY\MACHINE\SOFTWARE\Classes", whatever path and links led to it. Nothing when there is no
  // current key, when the registry does not say, or when Windows-1251 cannot
  // hold the name exactly; the classes root itself, two keys merged, has none.
  virtual std::optional<std::string> RealName() = 0;

  // Counts of the current key; both 0 when the query fails or there is none.
  virtual KeyInfo GetKeyInfo() = 0;
  virtual bool HasSubKeys() = 0;

  // Replaces `names` with the current key's subkey (value) names in enumeration
  // order. An entry whose enumeration fails is still added, possibly empty. The
  // default value, when set, is listed with an empty name.
  void GetKeyNames(std::vector<std::string>& names) {
    std::vector<bool> exact;
    GetKeyNames(names, exact);
  }
  virtual void GetValueNames(std::vector<std::string>& names) = 0;

  // As GetKeyNames; `exact[i]` tells whether names[i] is that subkey's own
  // name. A name Windows-1251 cannot hold exactly is given as shown, "?" for
  // each character it lacks, and opening that reaches another key or none. An
  // entry whose enumeration failed counts as exact (it is empty). A value name
  // given as shown answers for no value.
  virtual void GetKeyNames(std::vector<std::string>& names, std::vector<bool>& exact) = 0;

  virtual ValueType GetDataType(const std::string& name) = 0;

  // The value's data up to its first NUL, "?" for each character Windows-1251
  // lacks; empty when its size is 0 or it cannot be queried. Raises RegistryError when it is neither kind of string, or
  // when it changed between the size query and the read.
  virtual std::string ReadString(const std::string& name) = 0;

  // The value `name` of the current key as the registry holds it, when the
  // Windows-1251 holds its name and its data exactly: then the value reached by
  // that name is the one listed under it, and writing the data back gives the
  // same value. Nothing when it is missing or either is not exact. Asks the
  // registry each time; meant for the few values about to be acted on.
  virtual std::optional<ExactValue> ReadExactValue(const std::string& name) = 0;

  // Deletes `key` (relative rules as above) with all its subkeys, deepest first;
  // true when the key itself was deleted. Opens with the object's access.
  virtual bool DeleteKey(const std::string& key) = 0;

  // Deletes a value of the current key; false when there is no current key.
  virtual bool DeleteValue(const std::string& name) = 0;

  // Opens `key` with the object's access as OpenKey does, first making it
  // and every key missing on the way to it. On success it becomes current;
  // on failure there is no current key.
  virtual bool CreateKey(const std::string& key) = 0;

  // Writes the value `name` of the current key with exactly the type and data
  // of `value` (a text type's Windows-1251 text stored as its UTF-16), but
  // only when the key holds no value of that name: a value there, whatever it
  // holds, is never overwritten. False when one is there, there is no current
  // key, or the write fails.
  virtual bool WriteNewValue(const std::string& name, const ExactValue& value) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  virtual std::unique_ptr<RegistryKey> Make(RootKey root, RegistryAccess access) = 0;
};

// Single reads of one value by root, key path and value name, for callers that
// need no current key. Each read opens its key for querying values only and
// closes it before it returns; nothing is ever created or written. `path` is
// below `root`, with or without a leading "\"; an empty one names the root.
// The name "" stands for the key's default value.
class RegistryValues {
 public:
  virtual ~RegistryValues() = default;

  // True when the key opens for querying its values.
  virtual bool KeyExists(RootKey root, const std::string& path) = 0;

  // True when the key opens and holds a value of that name.
  virtual bool ValueExists(RootKey root, const std::string& path, const std::string& name) = 0;

  // The value's kind (a double word is Other); Missing when the key does not
  // open or holds no such value.
  virtual ValueType GetDataType(RootKey root, const std::string& path, const std::string& name) = 0;

  // The value's text up to its first NUL; empty when the key does not open,
  // the value is missing or its size is 0. Raises RegistryError "Invalid data
  // type for '<name>'" when it is neither kind of string, and "Failed to get
  // data for '<name>'" when it grew between being measured and being read.
  virtual std::string ReadString(RootKey root, const std::string& path, const std::string& name) = 0;

  // A double-word value (REG_DWORD; shorter data reads zero-extended). Raises
  // RegistryError "Failed to get data for '<name>'" when the key does not
  // open, the value is missing or its data is longer than four bytes, and
  // "Invalid data type for '<name>'" when it is of another kind.
  virtual std::uint32_t ReadInteger(RootKey root, const std::string& path, const std::string& name) = 0;
};

}  // namespace platform
