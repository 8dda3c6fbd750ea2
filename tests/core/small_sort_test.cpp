/*
 * Checks StableSmallSort against std::stable_sort on fixed-seed pairs compared by key alone, so
 * the start index in each pair exposes any tie that changed order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/small_sort.h"

namespace {

TEST(StableSmallSort, OrdersAsStableSortDoesKeepingEqualsInTheirPlace) {
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 3, 17, 64}) {
        // One possible key makes every item equal, so the input order must come back; 3 keys over
        // 64 items leave many ties.
        for (int keys : {1, 3, 1000}) {
            std::vector<std::pair<int, int>> items;  // key, then where it started
            for (int i = 0; i < size; ++i) items.emplace_back(static_cast<int>(random() % static_cast<unsigned>(keys)), i);
            auto expected = items;
            const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
            std::stable_sort(expected.begin(), expected.end(), byKey);
            engine::StableSmallSort(items.begin(), items.end(), byKey);
            EXPECT_EQ(items, expected) << size << " items, " << keys << " keys";
        }
    }
}

}  // namespace
