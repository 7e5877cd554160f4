// Lists indexed from 1, as the game counts them: slot 0 is never used.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace list1_detail {
// Serials of list contents, rising over the whole run, shared by every list.
inline uint64_t g_serial = 0;
inline uint64_t next_serial() { return ++g_serial; }
}  // namespace list1_detail

template <class T>
class List1 {
public:
    List1() = default;
    // A copy holds the same slots under a serial of its own.
    List1(const List1& o) : v_(o.v_) {}
    List1(List1&& o) : v_(std::move(o.v_)) { o.v_.assign(1, T{}); }
    List1& operator=(const List1& o) {
        v_ = o.v_;
        touch();
        return *this;
    }
    List1& operator=(List1&& o) {
        v_ = std::move(o.v_);
        o.v_.assign(1, T{});
        touch();
        o.touch();
        return *this;
    }

    // Slot i (>= 1), growing the list when i is past the end.
    T& operator[](int i) {
        assert(i >= 1 && "lists are indexed from 1");
        touch();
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
    void clear() {
        touch();
        v_.assign(1, T{});
    }
    // Direct access for the hot loops; slot 0 unused.
    T* data() {
        touch();
        return v_.data();
    }
    const T* data() const { return v_.data(); }
    // Changes whenever the slots may have changed (any access that can write them), and
    // never takes a value it had before, in this list or any other: what was worked out
    // from the slots still holds while it is the same.
    uint64_t serial() const { return serial_; }

private:
    void touch() { serial_ = list1_detail::next_serial(); }
    std::vector<T> v_ = std::vector<T>(1);
    uint64_t serial_ = list1_detail::next_serial();
};
