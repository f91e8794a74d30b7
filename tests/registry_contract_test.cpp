// The registry contract run against the in-memory fake.

#include "tests/contract/registry_contract.h"

#include "platform/fake/fake_registry.h"

namespace contract {
namespace {

constexpr platform::RootKey kCU = platform::RootKey::CurrentUser;

std::string Below(const std::string& path) {
  return std::string(kScratchKey) + "\\" + path;
}

// The fake's enumeration order is the order of creation, which its own
// listing of what it holds gives.
class FakeRegistryArranger : public RegistryArranger {
 public:
  FakeRegistryArranger() { registry_.AddKey(kCU, kScratchKey); }

  platform::Registry& Registry() override { return registry_; }
  void AddKey(const std::string& path) override { registry_.AddKey(kCU, Below(path)); }
  void SetValue(const std::string& path,
                const std::string& name,
                std::uint32_t type,
                const std::string& data) override {
    registry_.SetValue(kCU, Below(path), name, type, data);
  }
  bool KeyExists(const std::string& path) override { return registry_.KeyExists(kCU, Below(path)); }
  bool ValueExists(const std::string& path, const std::string& name) override {
    return registry_.ValueExists(kCU, Below(path), name);
  }
  void AddLossyKey(const std::string& parent, const std::string& base) override {
    registry_.AddKey(kCU, Below(parent + "\\" + base + "?"));
    registry_.MarkNameInexact(kCU, Below(parent + "\\" + base + "?"));
  }
  void SetLossyName(const std::string& path, const std::string& base, const std::string& text) override {
    registry_.SetString(kCU, Below(path), base + "?", text);
    registry_.MarkValueNameInexact(kCU, Below(path), base + "?");
  }
  void SetLossyText(const std::string& path, const std::string& name, const std::string& base) override {
    registry_.SetString(kCU, Below(path), name, base + "?");
    registry_.MarkValueDataInexact(kCU, Below(path), name);
  }
  void MakeLink(const std::string& path, const std::string& target) override {
    registry_.MakeLink(kCU, Below(path), std::string(fake::FakeRegistry::kUserHive) + Below(target));
  }

  void DenyAll(const std::string& path) override { registry_.SetGrantedAccess(kCU, Below(path), 0); }

  std::vector<std::string> PlatformSubkeyNames(const std::string& path) override {
    return registry_.SubkeyNames(kCU, Below(path));
  }
  std::vector<std::string> PlatformValueNames(const std::string& path) override {
    return registry_.ValueNames(kCU, Below(path));
  }

 private:
  fake::FakeRegistry registry_;
};

}  // namespace

std::unique_ptr<RegistryArranger> MakeRegistryArranger() {
  return std::make_unique<FakeRegistryArranger>();
}

}  // namespace contract
