// The runtime core: lifecycle, steps by name, delayed calls, sequences, scene loads.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace spud {
namespace {

TEST(Lifecycle, RunsInTheDocumentedOrder) {
  TestWorld t;
  GameObject& o = t.world.CreateObject("probe");
  auto* p = t.world.Attach<Probe>(o);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable"}));
  t.Frames(2);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable", "start", "update", "update"}));
  o.SetActive(false);
  t.Frames(1);
  o.SetActive(true);
  t.world.Remove(*p);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable", "start", "update", "update",
                                                 "disable", "enable", "disable", "destroy"}));
}

}  // namespace
}  // namespace spud
