#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// An owning, ordered list of items: deleting an entry frees it.
template <class T> class TGIFList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    T* operator[](int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    T* First() const { return items_.empty() ? nullptr : items_.front().get(); }
    T* Last() const { return items_.empty() ? nullptr : items_.back().get(); }

    // The list owns the item from now on; returns it for further set-up.
    template <class U> U* Add(std::unique_ptr<U> item) {
        U* raw = item.get();
        items_.emplace_back(std::move(item));
        return raw;
    }
    template <class U> U* Insert(int index, std::unique_ptr<U> item) {
        U* raw = item.get();
        items_.insert(items_.begin() + index, std::move(item));
        return raw;
    }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item) return static_cast<int>(i);
        return -1;
    }
    // Frees the item at index.
    void Delete(int index) {
        std::unique_ptr<T> doomed = std::move(items_.at(static_cast<size_t>(index)));
        items_.erase(items_.begin() + index);
    }
    // Frees the item when the list holds it.
    void Remove(const T* item) {
        int index = IndexOf(item);
        if (index >= 0) Delete(index);
    }
    // Takes the item out without freeing it.
    std::unique_ptr<T> Extract(const T* item) {
        int index = IndexOf(item);
        if (index < 0) return nullptr;
        std::unique_ptr<T> taken = std::move(items_[static_cast<size_t>(index)]);
        items_.erase(items_.begin() + index);
        return taken;
    }
    void Move(int from, int to) {
        std::unique_ptr<T> item = std::move(items_.at(static_cast<size_t>(from)));
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(item));
    }
    // Frees every item, last first, so that an item's destructor still sees the earlier ones.
    void Clear() {
        while (!items_.empty()) Delete(Count() - 1);
    }
    void SaveToStream(std::ostream& stream) const {
        for (const auto& item : items_) item->SaveToStream(stream);
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    TGIFList() = default;
    ~TGIFList() { Clear(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};
