/*
 * Runs callbacks that throw under shared and under exclusive access. Afterwards the value still
 * works in the first case, while in the second each later access tried here yields nothing or
 * false.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/guarded.h"

namespace pommeray::base {
namespace {

TEST(GuardedTest, OnlyAnExclusiveHolderThatThrowsBreaksTheValue) {
  RwGuarded<int> value(1);
  EXPECT_THROW(value.with_shared([](const int&) { throw std::runtime_error("reader failed"); }), std::runtime_error);
  EXPECT_FALSE(value.broken());
  // A result of 2, not nullopt, shows that the failed reader neither changed the value nor kept
  // the lock.
  EXPECT_EQ(value.with([](int& v) { return ++v; }), 2);

  EXPECT_THROW(value.with([](int& v) {
    v = 99;  // half done
    throw std::runtime_error("writer failed");
  }), std::runtime_error);
  EXPECT_TRUE(value.broken());
  EXPECT_EQ(value.read(), std::nullopt);
  EXPECT_EQ(value.with([](int& v) { return v; }), std::nullopt);
  EXPECT_FALSE(value.write(3));
}

}  // namespace
}  // namespace pommeray::base
