// Lists indexed from 1, as the game counts them: slot 0 is never used.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

template <class T>
class List1 {
public:
    // Slot i (>= 1), growing the list when i is past the end.
    T& operator[](int i) {
        assert(i >= 1 && "lists are indexed from 1");
        if (static_cast<std::size_t>(i) >= v_.size()) v_.resize(static_cast<std::size_t>(i) + 1);
        return v_[static_cast<std::size_t>(i)];
    }
    // Slot i, or a default value when i is outside the list; never grows it.
    T get(int i) const {
        if (i < 1 || static_cast<std::size_t>(i) >= v_.size()) return T{};
        return v_[static_cast<std::size_t>(i)];
    }
    // Highest slot in use (entries may be empty below it).
    int last() const { return static_cast<int>(v_.size()) - 1; }
    void clear() { v_.assign(1, T{}); }
    // Direct access for the hot loops; slot 0 unused.
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }

private:
    std::vector<T> v_ = std::vector<T>(1);
};
