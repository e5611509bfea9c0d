/*
 * Tests the table that stores contact state per pair of object ids. Keys must not depend on the
 * order of the two ids, and entries must keep their values through growth and erasure.
 */
#include "engine/physics/detail/contact_pair_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using engine::ObjectId;
using engine::detail::ContactPairTable;
using engine::detail::MakePairKey;

TEST(ContactPairTable, KeyIgnoresOrder) {
  EXPECT_EQ(MakePairKey({3, 1}, {7, 2}), MakePairKey({7, 2}, {3, 1}));
  EXPECT_FALSE(MakePairKey({3, 1}, {7, 2}) == MakePairKey({3, 2}, {7, 2})) << "generations tell ids apart";
}

// Erasing from the middle of probe chains must keep every other pair reachable.
TEST(ContactPairTable, PairsSurviveGrowthAndScatteredErasure) {
  ContactPairTable table;
  std::vector<engine::detail::ContactPairKey> keys;
  for (std::uint32_t i = 1; i <= 3000; ++i) {
    // The first id is unique per key, while the second repeats among 97 values, so many keys share
    // one half. Storing i as the touching count lets each entry be recognised later.
    keys.push_back(MakePairKey({i, 1}, {i % 97 + 1, 2}));
    table.FindOrInsert(keys.back()).touching = static_cast<int>(i);
  }
  EXPECT_EQ(table.Size(), 3000u);
  for (std::size_t i = 0; i < keys.size(); i += 3) table.Erase(keys[i]);
  table.Erase(MakePairKey({99999, 1}, {1, 1}));  // absent: no effect
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto* pair = table.Find(keys[i]);
    if (i % 3 == 0) {
      EXPECT_EQ(pair, nullptr) << i;
    } else {
      ASSERT_NE(pair, nullptr) << i;
      EXPECT_EQ(pair->touching, static_cast<int>(i + 1));
    }
  }
  // Indices 0, 3, ... 2997 were erased, which is 1000 of 3000.
  EXPECT_EQ(table.Size(), 2000u);
  EXPECT_EQ(table.FindOrInsert(keys[0]).touching, 0) << "a reinserted pair starts empty";
  EXPECT_EQ(table.FindOrInsert(keys[1]).touching, 2) << "finding does not reset";
}

}  // namespace
