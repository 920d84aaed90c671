#pragma once

#include <span>
#include <utility>

// The one sort of the optimizer and the colour-table merge. It is not stable, and the order it
// leaves equal entries in decides colour indices, so every caller must use exactly this scheme
// rather than std::sort.
// sortsBefore(a, b) is true when a belongs before b.
template <typename T, typename SortsBefore>
void QuickSort(std::span<T> items, int low, int high, SortsBefore sortsBefore) {
    while (true) {
        int i = low;
        int j = high;
        const T pivot = items[(low + high) / 2];
        do {
            while (sortsBefore(items[i], pivot)) ++i;
            while (sortsBefore(pivot, items[j])) --j;
            if (i <= j) {
                std::swap(items[i], items[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j) QuickSort(items, low, j, sortsBefore);
        if (i >= high) return;
        low = i;
    }
}

template <typename T, typename SortsBefore>
void QuickSort(std::span<T> items, SortsBefore sortsBefore) {
    if (items.size() > 1) QuickSort(items, 0, static_cast<int>(items.size()) - 1, sortsBefore);
}
