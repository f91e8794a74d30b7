#include "platform/fake/fake_shell_links.h"

#include "platform/text.h"

namespace fake {

void FakeShellLinks::Add(const std::string& path, const std::string& target) {
  links_[platform::AsciiLower(path)] = Link{target, false};
}

void FakeShellLinks::Fail(const std::string& path) {
  links_[platform::AsciiLower(path)].fails = true;
}

std::string FakeShellLinks::TargetPath(const std::string& path) {
  resolved.push_back(path);
  auto it = links_.find(platform::AsciiLower(path));
  if (it == links_.end()) return std::string();
  if (it->second.fails) throw platform::ShellLinkError("shell link object unavailable for " + path);
  return it->second.target;
}

}  // namespace fake
