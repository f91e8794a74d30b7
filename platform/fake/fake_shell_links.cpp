#include "platform/fake/fake_shell_links.h"

#include "platform/text.h"

namespace fake {

void FakeShellLinks::Add(const std::string& path, const std::string& target, bool exact) {
  links_[platform::AsciiLower(path)] = Link{target, exact, false};
}

void FakeShellLinks::Fail(const std::string& path) {
  links_[platform::AsciiLower(path)].fails = true;
}

platform::ShortcutTarget FakeShellLinks::TargetPath(const std::string& path) {
  resolved.push_back(path);
  auto it = links_.find(platform::AsciiLower(path));
  if (it == links_.end()) return platform::ShortcutTarget{};
  if (it->second.fails) throw platform::ShellLinkError("shell link object unavailable for " + path);
  return platform::ShortcutTarget{it->second.target, it->second.exact};
}

}  // namespace fake
