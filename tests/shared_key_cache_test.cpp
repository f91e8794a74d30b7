/*
 * Tests a cache that lets several holders share one open key, using a pretend server that counts
 * opens and checks closes. A key is had through the fixture's Open, which first tries Take and
 * only then opens a new handle for Add, and each key had that way is returned with Give. The tests
 * show which keys stay open: those that are held, those above a held one, and the last one given
 * back. They also cover changes, unshared keys and the cache's own end.
 */
#include "platform/shared_key_cache.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

// Handles of a pretend registry: numbered in order of opening, each closed once.
struct Server {
  // Numbers are never used twice, so a different handle proves that a key was opened anew.
  int Open() {
    open.insert(next);
    ++opens;
    return next++;
  }
  std::set<int> open;
  int opens = 0;
  int next = 1;
};

struct CloseOnServer {
  Server* server;
  // Erasing yields 1 only while the handle is open, so closing one twice, or closing one that was
  // never opened, fails the test.
  void operator()(int handle) const { EXPECT_EQ(server->open.erase(handle), 1u) << "handle " << handle; }
};

using Cache = SharedKeyCache<int, int, CloseOnServer>;
constexpr int kLM = -1;
constexpr int kCU = -2;

class SharedKeyCacheTest : public ::testing::Test {
 protected:
  // What an access object does to open a key for reading: a shared key when
  // there is one, else a new one from the server.
  Cache::Entry* Open(int root, const std::string& path) {
    // A hit makes the caller one more holder and doesn't touch the server, so server.opens counts
    // only the misses.
    if (Cache::Entry* entry = cache.Take(root, path)) return entry;
    return cache.Add(root, path, true, server.Open());
  }

  // The server must be declared before the cache: members are destroyed in reverse order, and the
  // cache still closes handles on the server while it goes.
  Server server;
  Cache cache{CloseOnServer{&server}};
};

TEST(SharedKeyPathTest, TellsThePathBelowTheRootFromAKeyString) {
  struct Case {
    std::optional<std::string> current;
    const char* key;
    std::optional<std::string> path;
  };
  // A leading backslash starts from the root, whatever the current path is; other keys are added
  // to the current path, and one trailing backslash is dropped. There is no answer when a relative
  // key meets an unknown current path, or when two backslashes stand together.
  const Case cases[] = {
      {std::nullopt, R"(\SOFTWARE)", "SOFTWARE"},
      {"SOFTWARE", R"(\SOFTWARE\V\)", R"(SOFTWARE\V)"},
      {"", "SOFTWARE", "SOFTWARE"},
      {"SOFTWARE", "V", R"(SOFTWARE\V)"},
      {R"(SOFTWARE\V)", R"(App\)", R"(SOFTWARE\V\App)"},
      {R"(SOFTWARE\V)", "", R"(SOFTWARE\V)"},
      {"SOFTWARE", R"(\)", ""},
      {"", "", ""},
      {std::nullopt, "V", std::nullopt},
      {"SOFTWARE", R"(\\V)", std::nullopt},
      {"SOFTWARE", R"(\V\\)", std::nullopt},
      {"SOFTWARE", R"(V\\W)", std::nullopt},
      {"SOFTWARE", R"(\\)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SharedKeyPath(c.current, c.key), c.path) << c.key;
}

TEST_F(SharedKeyCacheTest, AWalkOpensEveryKeyOnceAndClosesWhatItLeaves) {
  // The walk holds \SOFTWARE; the check of V opens and closes V, the walk
  // opens V by name, checks and walks App, returns to V and to \SOFTWARE by
  // path, and goes on to W.
  Cache::Entry* walk = Open(kLM, "SOFTWARE");
  Cache::Entry* check = Open(kLM, R"(SOFTWARE\V)");
  check->info = 7;
  cache.Give(check);
  Cache::Entry* v = Open(kLM, R"(SOFTWARE\V)");
  EXPECT_EQ(v, check);
  EXPECT_EQ(v->info, 7) << "what the check learnt serves the walk";
  cache.Give(walk);
  walk = v;
  // This key is given back at once and taken again by the next line. It survives as the last one
  // given, so App costs a single open.
  cache.Give(Open(kLM, R"(SOFTWARE\V\App)"));
  Cache::Entry* app = Open(kLM, R"(SOFTWARE\V\App)");
  cache.Give(walk);
  walk = app;
  Cache::Entry* back = Open(kLM, R"(SOFTWARE\V)");
  cache.Give(walk);
  walk = back;
  back = Open(kLM, "SOFTWARE");
  cache.Give(walk);
  walk = back;
  EXPECT_EQ(server.opens, 3) << "\\SOFTWARE, V and App are each opened once";
  cache.Give(Open(kLM, R"(SOFTWARE\W)"));
  EXPECT_EQ(server.opens, 4);
  EXPECT_EQ(cache.OpenCount(), 2u) << "only the walk's key and the last one given are open";
  // The walk's key is now the last one given, so it takes that place from W, which is closed.
  cache.Give(walk);
  EXPECT_EQ(cache.OpenCount(), 1u);
}

TEST_F(SharedKeyCacheTest, NeverGivesOutAKeyItHasClosed) {
  Cache::Entry* walk = Open(kLM, "SOFTWARE");
  Cache::Entry* first = Open(kLM, R"(SOFTWARE\A)");
  // The number is copied while the entry is still held, because the entry is not to be used once
  // it is given back.
  const int firstHandle = first->handle;
  cache.Give(first);
  cache.Give(Open(kLM, R"(SOFTWARE\B)"));
  EXPECT_EQ(server.open.count(firstHandle), 0u) << "A was neither held nor the last given";
  Cache::Entry* again = Open(kLM, R"(SOFTWARE\A)");
  EXPECT_NE(again->handle, firstHandle);
  EXPECT_EQ(server.open.count(again->handle), 1u);
  cache.Give(again);
  cache.Give(walk);
}

TEST_F(SharedKeyCacheTest, KeepsAKeyOpenForEveryHolderAndTheChainAboveIt) {
  Cache::Entry* deep = Open(kCU, R"(SOFTWARE\V\App\Deep)");
  Cache::Entry* top = Open(kCU, "SOFTWARE");
  Cache::Entry* middle = Open(kCU, R"(SOFTWARE\V)");
  Cache::Entry* lookAlike = Open(kCU, R"(SOFTWARE\Vendor)");
  Cache::Entry* otherRoot = Open(kLM, "SOFTWARE");
  EXPECT_NE(otherRoot, top);
  Cache::Entry* shared = Open(kCU, R"(SOFTWARE\V\App\Deep)");
  EXPECT_EQ(shared, deep);
  EXPECT_EQ(deep->holders, 2);
  const int lookAlikeHandle = lookAlike->handle;
  const int otherRootHandle = otherRoot->handle;
  // Given back in this order, V comes last, but it would stay open anyway, as it lies above Deep.
  // App was never opened, so it isn't among the three.
  for (Cache::Entry* entry : {lookAlike, otherRoot, top, middle}) cache.Give(entry);
  EXPECT_EQ(server.open.count(lookAlikeHandle), 0u) << "a sibling whose name begins like V's is not above Deep";
  EXPECT_EQ(server.open.count(otherRootHandle), 0u) << "nor is a key of another root";
  EXPECT_EQ(cache.OpenCount(), 3u) << "Deep, and \\SOFTWARE and V above it";
  cache.Give(deep);
  // Take adds a holder, which is why the next line gives the key back once more.
  EXPECT_EQ(cache.Take(kCU, "SOFTWARE"), top) << "Deep is still held by its second holder";
  cache.Give(top);
  cache.Give(shared);
  EXPECT_EQ(cache.OpenCount(), 1u) << "only Deep, the last given, is left";
}

TEST_F(SharedKeyCacheTest, ForgetsWhatAKeyTaughtWhenItIsTakenFromTheChain) {
  Cache::Entry* parent = Open(kLM, "SOFTWARE");
  parent->info = 3;
  Cache::Entry* child = Open(kLM, R"(SOFTWARE\V)");
  cache.Give(parent);
  // App becomes the last key given, so from here SOFTWARE is open only because V below it is held.
  // What it learnt is lost that way, whereas a key taken again as the last one given keeps its
  // info.
  cache.Give(Open(kLM, R"(SOFTWARE\V\App)"));
  Cache::Entry* again = Open(kLM, "SOFTWARE");
  ASSERT_EQ(again, parent);
  EXPECT_FALSE(again->info.has_value());
  cache.Give(again);
  cache.Give(child);
}

TEST_F(SharedKeyCacheTest, AfterAChangeNothingOpenIsGivenOutAgain) {
  Cache::Entry* top = Open(kLM, "SOFTWARE");
  Cache::Entry* held = Open(kLM, R"(SOFTWARE\V)");
  held->info = 1;
  cache.Give(Open(kLM, R"(SOFTWARE\V\Gone)"));
  cache.ForgetAll();
  EXPECT_EQ(cache.OpenCount(), 2u) << "the key given back is closed at once, the held ones stay for their holders";
  EXPECT_FALSE(held->info.has_value());
  Cache::Entry* reopened = Open(kLM, R"(SOFTWARE\V)");
  EXPECT_NE(reopened, held);
  // A key forgotten while it was held is closed as soon as it is given back, even though it is
  // then the last one given. Only the reopened key remains.
  cache.Give(held);
  cache.Give(top);
  EXPECT_EQ(cache.OpenCount(), 1u);
  cache.Give(reopened);
}

TEST_F(SharedKeyCacheTest, AnUnsharedKeyIsClosedWhenGivenBackAndNeverGivenOut) {
  Cache::Entry* own = cache.Add(kLM, "SOFTWARE", false, server.Open());
  EXPECT_EQ(cache.Take(kLM, "SOFTWARE"), nullptr);
  cache.Give(own);
  EXPECT_EQ(cache.OpenCount(), 0u);
  EXPECT_TRUE(server.open.empty());
}

TEST_F(SharedKeyCacheTest, ClosesEverythingWhenItGoes) {
  {
    Cache scoped{CloseOnServer{&server}};
    Cache::Entry* a = scoped.Add(kLM, "A", true, server.Open());
    // B is never given back; the cache must close it all the same, along with A, which it keeps as
    // the last one given.
    scoped.Add(kLM, "B", false, server.Open());
    scoped.Give(a);
    EXPECT_EQ(server.open.size(), 2u);
  }
  EXPECT_TRUE(server.open.empty());
}

}  // namespace
}  // namespace platform
