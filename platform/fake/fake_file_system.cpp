#include "platform/fake/fake_file_system.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/wow64_paths.h"

namespace fake {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool MatchFrom(const std::string& p, std::size_t i, const std::string& n, std::size_t j) {
  while (i < p.size()) {
    if (p[i] == '*') {
      for (std::size_t k = j; k <= n.size(); ++k) {
        if (MatchFrom(p, i + 1, n, k)) return true;
      }
      return false;
    }
    if (j >= n.size()) return false;
    if (p[i] != '?' && p[i] != n[j]) return false;
    ++i;
    ++j;
  }
  return j == n.size();
}

bool HasWildcard(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

// `path` as the platform reads it: trailing dots dropped from every
// component, and trailing spaces too from the last one (as Wine does; Windows
// is said to drop them everywhere). "." and "..", wildcard names and
// components that are nothing else are kept.
std::string Normalised(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    std::string component = path.substr(start, end - start);
    if (component != "." && component != ".." && !HasWildcard(component)) {
      const std::size_t last = component.find_last_not_of(end == path.size() ? ". " : ".");
      if (last != std::string::npos) component.resize(last + 1);
    }
    out += component;
    if (end == path.size()) return out;
    out += '\\';
    start = end + 1;
  }
}

// "\\server" names a computer, no folder: only its shares can be reached.
bool NamesAServerOnly(const std::string& path) {
  if (path.compare(0, 2, "\\\\") != 0) return false;
  const std::size_t end = path.find_last_not_of('\\');
  return end == std::string::npos || path.find('\\', 2) > end;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  const std::string p = platform::AsciiLower(pattern);
  if (p == "*.*" || p == "*") return true;
  return MatchFrom(p, 0, platform::AsciiLower(name), 0);
}

std::string FakeFileSystem::Key(const std::string& path) {
  std::string key = platform::AsciiLower(path);
  // A single leading backslash names the root of the current drive, C:.
  if (!key.empty() && key[0] == '\\' && (key.size() == 1 || key[1] != '\\')) key = "c:" + key;
  while (key.size() > 2 && key.back() == '\\') key.pop_back();
  if (key.size() == 2 && key[1] == ':') key += '\\';  // a drive root keeps its backslash
  return key;
}

FakeFileSystem::Node* FakeFileSystem::Find(const std::string& path) {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

const FakeFileSystem::Node* FakeFileSystem::Find(const std::string& path) const {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

std::string FakeFileSystem::Reach(const std::string& path) const {
  std::string reached = Normalised(path);
  // As Key reads it, so that positions in the key are positions in the path.
  if (!reached.empty() && reached[0] == '\\' && (reached.size() == 1 || reached[1] != '\\')) reached = "C:" + reached;
  // Bounded, as the platform bounds the links it follows.
  for (int hop = 0; hop < 32; ++hop) {
    const std::string key = platform::AsciiLower(reached);
    bool followed = false;
    for (std::size_t slash = key.find('\\', 3); slash != std::string::npos; slash = key.find('\\', slash + 1)) {
      const Node* node = Find(key.substr(0, slash));
      if (node && !node->linkTarget.empty() && slash + 1 < key.size()) {
        reached = node->linkTarget + reached.substr(slash);
        followed = true;
        break;
      }
    }
    if (!followed) return reached;
  }
  return reached;
}

std::string FakeFileSystem::ReachFolder(const std::string& path) const {
  std::string reached = Reach(path);
  for (int hop = 0; hop < 32; ++hop) {
    const Node* node = Find(reached);
    if (!node || node->linkTarget.empty()) return reached;
    reached = Reach(node->linkTarget + "\\");
  }
  return reached;
}

void FakeFileSystem::AddVolume(char letter, std::uint32_t serial) {
  volumes_[static_cast<char>(Upper(std::string(1, letter))[0])] = serial;
  std::string root = std::string(1, letter) + ":\\";
  Node& node = nodes_[Key(root)];
  node.name = root;
  node.attributes = platform::kAttrDirectory;
}

FakeFileSystem::Node& FakeFileSystem::Make(const std::string& path, std::uint32_t attributes) {
  const std::string key = Key(path);
  if (Node* existing = Find(key)) return *existing;
  const auto slash = key.find_last_of('\\', key.size() - 1);
  if (slash == std::string::npos || key.size() <= 3) {
    Node& root = nodes_[key];
    root.name = path;
    root.attributes = platform::kAttrDirectory;
    return root;
  }
  std::string shown = path;
  while (!shown.empty() && shown.back() == '\\') shown.pop_back();
  const std::string parentPath = shown.substr(0, shown.find_last_of('\\') + 1);
  Node& parent = Make(parentPath, platform::kAttrDirectory);
  parent.children.push_back(key);
  Node& node = nodes_[key];
  node.name = shown.substr(shown.find_last_of('\\') + 1);
  node.attributes = attributes;
  return node;
}

void FakeFileSystem::AddFolder(const std::string& path, std::uint32_t attributes) {
  Make(path, attributes | platform::kAttrDirectory);
}

void FakeFileSystem::AddFile(const std::string& path, std::int64_t size, std::uint32_t attributes) {
  Node& node = Make(path, attributes & ~platform::kAttrDirectory);
  node.size = size;
}

void FakeFileSystem::Lock(const std::string& path, bool locked) {
  if (Node* node = Find(path)) node->locked = locked;
}

void FakeFileSystem::Deny(const std::string& path) {
  denied_.push_back(Key(path));
}

namespace {

bool AtOrBelow(const std::string& key, const std::vector<std::string>& roots) {
  return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
    return key == root || (key.size() > root.size() && key.compare(0, root.size(), root) == 0 &&
                           (root.back() == '\\' || key[root.size()] == '\\'));
  });
}

}  // namespace

bool FakeFileSystem::Denied(const std::string& path) const {
  return AtOrBelow(Key(path), denied_);
}

void FakeFileSystem::DenyWrites(const std::string& path) {
  writeDenied_.push_back(Key(path));
}

bool FakeFileSystem::WriteDenied(const std::string& path) const {
  return AtOrBelow(Key(path), writeDenied_);
}

void FakeFileSystem::SetContents(const std::string& path, const std::string& bytes) {
  if (Node* node = Find(path)) {
    node->contents = bytes;
    node->size = static_cast<std::int64_t>(bytes.size());
  }
}

std::string FakeFileSystem::Contents(const std::string& path) const {
  const Node* node = Find(path);
  return node ? node->contents : std::string();
}

bool FakeFileSystem::CanMake(const std::string& path) const {
  const std::string key = Key(path);
  const auto slash = key.find_last_of('\\');
  if (slash == std::string::npos || key.size() <= 3 || WriteDenied(path) || Find(key)) return false;
  const Node* parent = Find(key.substr(0, slash + 1));
  return parent && (parent->attributes & platform::kAttrDirectory);
}

void FakeFileSystem::Unlink(const std::string& key) {
  const std::string parentKey = Key(key.substr(0, key.find_last_of('\\') + 1));
  auto& siblings = nodes_.at(parentKey).children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), key), siblings.end());
  nodes_.erase(key);
}

bool FakeFileSystem::CreateFolder(const std::string& asked) {
  const std::string path = Reach(asked);
  if (NamesAServerOnly(path) || !CanMake(path)) return false;
  Make(path, platform::kAttrDirectory);
  return true;
}

bool FakeFileSystem::RemoveFolder(const std::string& asked) {
  const std::string path = Reach(asked);
  const Node* node = Find(path);
  if (!node || !(node->attributes & platform::kAttrDirectory) || WriteDenied(path) || Key(path).size() <= 3)
    return false;
  if (!node->children.empty() && !(node->attributes & platform::kAttrReparsePoint)) return false;
  Unlink(Key(path));
  return true;
}

bool FakeFileSystem::WriteNewFile(const std::string& asked, const std::string& bytes) {
  const std::string path = Reach(asked);
  if (!CanMake(path)) return false;
  Node& node = Make(path, platform::kAttrArchive);
  node.contents = bytes;
  node.size = static_cast<std::int64_t>(bytes.size());
  return true;
}

bool FakeFileSystem::CopyToNewFile(const std::string& from, const std::string& to) {
  const Node* source = Find(Reach(from));
  if (!source || (source->attributes & platform::kAttrDirectory) || source->locked) return false;
  const std::string bytes = source->contents;
  return WriteNewFile(to, bytes);
}

bool FakeFileSystem::MoveOver(const std::string& from, const std::string& to) {
  const std::string source = Reach(from);
  const std::string target = Reach(to);
  const Node* moved = Find(source);
  if (!moved || (moved->attributes & platform::kAttrDirectory) || moved->locked || WriteDenied(source)) return false;
  if (Key(source) == Key(target)) return true;
  if (const Node* replaced = Find(target)) {
    if ((replaced->attributes & (platform::kAttrDirectory | platform::kAttrReadOnly)) || replaced->locked ||
        WriteDenied(target))
      return false;
    Unlink(Key(target));
  }
  if (!CanMake(target)) return false;
  const Node kept = *Find(source);
  Unlink(Key(source));
  Node& node = Make(target, kept.attributes);
  node.contents = kept.contents;
  node.size = kept.size;
  return true;
}

std::optional<std::string> FakeFileSystem::ReadWholeFile(const std::string& path) {
  const Node* node = Find(Reach(path));
  if (!node || (node->attributes & platform::kAttrDirectory) || node->locked || Denied(Reach(path)))
    return std::nullopt;
  return node->contents;
}

void FakeFileSystem::ListAs(const std::string& path, const std::string& listed) {
  if (Node* node = Find(path)) node->listed = listed;
}

void FakeFileSystem::RemoveTree(const std::string& key) {
  const std::vector<std::string> children = nodes_.at(key).children;
  for (const std::string& child : children) RemoveTree(child);
  Unlink(key);
}

void FakeFileSystem::MakeLink(const std::string& path, const std::string& target) {
  if (Find(path)) RemoveTree(Key(path));
  Node& link = Make(path, platform::kAttrDirectory | platform::kAttrReparsePoint);
  std::string to = target;
  while (to.size() > 3 && to.back() == '\\') to.pop_back();
  link.linkTarget = to;
}

void FakeFileSystem::SetEnvironment(const std::string& name, const std::string& value) {
  environment_[Upper(name)] = value;
}

void FakeFileSystem::UnsetEnvironment(const std::string& name) {
  environment_.erase(Upper(name));
}

bool FakeFileSystem::Exists(const std::string& path) const {
  return Find(path) != nullptr;
}

void FakeFileSystem::ListInto(const std::string& key, const std::string& shown, std::vector<std::string>& out) const {
  const Node& node = nodes_.at(key);
  for (const std::string& child : node.children) {
    const Node& c = nodes_.at(child);
    const std::string path = shown + (shown.back() == '\\' ? "" : "\\") + c.name;
    out.push_back(path);
    if (c.attributes & platform::kAttrDirectory) ListInto(child, path, out);
  }
}

std::vector<std::string> FakeFileSystem::List(const std::string& root) const {
  std::vector<std::string> out;
  if (Find(root)) ListInto(Key(root), root, out);
  return out;
}

void FakeFileSystem::ForEachEntry(const std::string& pattern,
                                  const std::function<void(const platform::DirectoryEntry&)>& visit) {
  const auto slash = pattern.find_last_of('\\');
  if (slash == std::string::npos) return;
  const std::string folder = ReachFolder(pattern.substr(0, slash + 1));
  const std::string mask = pattern.substr(slash + 1);
  const Node* dir = Find(folder);
  if (!dir || !(dir->attributes & platform::kAttrDirectory)) return;
  // Copied first: a visitor may change the tree (the real enumeration is a snapshot too).
  const std::string key = Key(folder);
  std::vector<platform::DirectoryEntry> entries;
  if (key.size() > 3) {
    for (const char* dots : {".", ".."}) {
      if (WildcardMatch(mask, dots)) entries.push_back({dots, platform::kAttrDirectory});
    }
  }
  for (const std::string& child : dir->children) {
    const Node& c = nodes_.at(child);
    const std::string& name = c.listed.empty() ? c.name : c.listed;
    if (WildcardMatch(mask, name)) entries.push_back({name, c.attributes, c.listed.empty()});
  }
  for (const auto& entry : entries) visit(entry);
}

platform::Presence FakeFileSystem::FindDirectory(const std::string& asked) {
  queries.push_back("DirectoryExists " + asked);
  if (asked.size() > platform::kLongestUsualPath) return platform::Presence::Unknown;
  const std::string path = Reach(asked);
  if (Denied(path)) return platform::Presence::Unknown;
  if (NamesAServerOnly(path)) return platform::Presence::Missing;
  const Node* node = Find(path);
  return node && (node->attributes & platform::kAttrDirectory) ? platform::Presence::Present
                                                               : platform::Presence::Missing;
}

std::optional<std::uint32_t> FakeFileSystem::Attributes(const std::string& asked) {
  const std::string path = Reach(asked);
  if (Denied(path) || NamesAServerOnly(path)) return std::nullopt;
  const Node* node = Find(path);
  if (!node) return std::nullopt;
  return node->attributes;
}

platform::Presence FakeFileSystem::FindFile(const std::string& asked) {
  queries.push_back("FileExists " + asked);
  if (asked.size() > platform::kLongestUsualPath) return platform::Presence::Unknown;
  const std::string path = Reach(asked);
  if (Denied(path)) return platform::Presence::Unknown;
  const auto slash = path.find_last_of('\\');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  bool found = false;
  if (!HasWildcard(last)) {
    const Node* node = Find(path);
    found = node && !(node->attributes & platform::kAttrDirectory);
  } else if (const Node* dir = slash == std::string::npos ? nullptr : Find(ReachFolder(path.substr(0, slash + 1)))) {
    found = std::any_of(dir->children.begin(), dir->children.end(), [&](const std::string& child) {
      const Node& c = nodes_.at(child);
      return !(c.attributes & platform::kAttrDirectory) && WildcardMatch(last, c.name);
    });
  }
  return found ? platform::Presence::Present : platform::Presence::Missing;
}

std::int64_t FakeFileSystem::ExclusiveFileSize(const std::string& asked) {
  const Node* node = Find(Reach(asked));
  if (!node || node->locked || (node->attributes & platform::kAttrDirectory)) return -1;
  return node->size;
}

bool FakeFileSystem::DeleteFile(const std::string& asked) {
  const std::string path = Reach(asked);
  const Node* node = Find(path);
  if (!node || node->locked || (node->attributes & (platform::kAttrDirectory | platform::kAttrReadOnly))) return false;
  if (WriteDenied(path)) return false;
  Unlink(Key(path));
  return true;
}

bool FakeFileSystem::SetAttributes(const std::string& asked, std::uint32_t attributes) {
  const std::string path = Reach(asked);
  Node* node = Find(path);
  // Windows sets attributes of a file held open by another process too.
  if (!node || WriteDenied(path) || Denied(path)) return false;
  constexpr std::uint32_t kKept = platform::kAttrDirectory | platform::kAttrReparsePoint;
  node->attributes = (node->attributes & kKept) | (attributes & ~kKept);
  return true;
}

std::string FakeFileSystem::ExpandEnvironmentStrings(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto open = text.find('%', i);
    if (open == std::string::npos) break;
    const auto close = text.find('%', open + 1);
    if (close == std::string::npos) break;
    out += text.substr(i, open - i);
    auto it = environment_.find(Upper(text.substr(open + 1, close - open - 1)));
    if (it != environment_.end()) {
      out += it->second;
      i = close + 1;
    } else {
      out += text.substr(open, close - open);
      i = close;
    }
  }
  return out + text.substr(i);
}

std::uint32_t FakeFileSystem::VolumeSerial(const std::string& root) {
  queries.push_back("VolumeSerial " + root);
  if (root.size() != 3 || root[1] != ':' || root[2] != '\\') return 0;
  auto it = volumes_.find(static_cast<char>(Upper(root.substr(0, 1))[0]));
  return it == volumes_.end() ? 0 : it->second;
}

std::string Wow64View::Redirect(const std::string& path) const {
  return platform::Wow64Redirected(path, native_.WindowsDirectory() + "\\system32",
                                   native_.WindowsDirectory() + "\\SysWOW64");
}

}  // namespace fake
