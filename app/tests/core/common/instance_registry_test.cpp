/*
 * Checks a registry that keeps one shared instance per type and is reached through static calls.
 * Registering runs the type's onStart hook if it has one, and a later registration gets the
 * existing instance back until that one is removed.
 */
#include "core/common/instance_registry.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    int starts = 0;
    int tag = 0;
    explicit Counted(int t = 0) : tag(t) {}
    void onStart() { ++starts; }
};

struct Plain {};

class InstanceRegistryTest : public ::testing::Test {
protected:
    // The registry outlives a test, so a Counted left behind would win over the next test's
    // registration.
    void TearDown() override { InstanceRegistry::clear(); }
};

TEST_F(InstanceRegistryTest, FirstRegistrationWinsAndStartsOnce) {
    auto first = InstanceRegistry::put(std::make_shared<Counted>(1));
    auto second = InstanceRegistry::put(std::make_shared<Counted>(2));
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->tag, 1);
    EXPECT_EQ(first->starts, 1);
    // The argument 3 has no effect because an instance is already registered, and onStart does not
    // run again.
    EXPECT_EQ(InstanceRegistry::findOrPut<Counted>(3)->tag, 1);
    EXPECT_EQ(first->starts, 1);
}

TEST_F(InstanceRegistryTest, TypesWithoutStartHookAndRemoval) {
    EXPECT_EQ(InstanceRegistry::find<Plain>(), nullptr);
    auto plain = InstanceRegistry::findOrPut<Plain>();
    EXPECT_EQ(InstanceRegistry::find<Plain>(), plain);
    EXPECT_TRUE(InstanceRegistry::remove<Plain>());
    EXPECT_FALSE(InstanceRegistry::remove<Plain>());
    // A removed controller starts fresh at its next registration.
    InstanceRegistry::put(std::make_shared<Counted>(1));
    InstanceRegistry::remove<Counted>();
    auto fresh = InstanceRegistry::put(std::make_shared<Counted>(2));
    EXPECT_EQ(fresh->tag, 2);
    EXPECT_EQ(fresh->starts, 1);
}

}  // namespace
