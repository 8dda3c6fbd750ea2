#pragma once
#include <iterator>
#include <utility>

namespace engine {

/// Sorts [first, last) by `less`, keeping equal elements in their order: an insertion sort,
/// for the short lists sorted now and then (a few dozen items), where std::stable_sort's
/// merging would cost the program far more code than it saves time.
template <class It, class Less>
void StableSmallSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto item = std::move(*i);
        It hole = i;
        for (It before = std::prev(hole); less(item, *before); --before) {
            *hole = std::move(*before);
            hole = before;
            if (before == first) break;
        }
        *hole = std::move(item);
    }
}

}  // namespace engine
