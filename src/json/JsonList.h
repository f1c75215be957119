// TJSONList: the ordered list of pairs of an object and of elements of an array.
//
// A compact vector of pointers: up to two entries live inside the list itself (a coordinate
// pair, a one-member object needs no extra allocation); more move to a block that grows
// geometrically, taken from the node pools while it is small. Entries are raw pointers; the list
// never destroys what they point to.
#pragma once

#include "json/detail/JsonNodePool.h"
#include "rtl/Exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace json {

template <class T> class TJSONList {
    static_assert(std::is_pointer_v<T>, "the list holds node pointers");

public:
    TJSONList() noexcept = default;
    ~TJSONList() { ReleaseStorage(); }
    TJSONList(const TJSONList&) = delete;
    TJSONList& operator=(const TJSONList&) = delete;

    // A list never holds more than 2^28 entries (Grow refuses more), so the count fits.
    int32_t Count() const noexcept { return static_cast<int32_t>(FCount); }
    T* begin() noexcept { return Data(); }
    T* end() noexcept { return Data() + FCount; }
    const T* begin() const noexcept { return Data(); }
    const T* end() const noexcept { return Data() + FCount; }

    // Unchecked access; the caller has checked the index.
    T operator[](int32_t i) const noexcept { return Data()[i]; }
    // Checked access: an invalid index raises "Argument out of range".
    T Items(int32_t i) const {
        if (i < 0 || static_cast<uint32_t>(i) >= FCount) rtl::RaiseArgumentOutOfRange();
        return Data()[i];
    }

    void Add(T item) {
        if (FCount == FCapacity) Grow();
        Data()[FCount++] = item;
    }

    // Index of the first entry that is this same node, or -1.
    int32_t IndexOf(T item) const noexcept {
        const T* d = Data();
        for (uint32_t i = 0; i < FCount; ++i)
            if (d[i] == item) return static_cast<int32_t>(i);
        return -1;
    }

    // Takes the entry at a valid index out; later entries move up one place.
    T Delete(int32_t index) noexcept {
        T* d = Data();
        T item = d[index];
        std::memmove(d + index, d + index + 1, (FCount - index - 1) * sizeof(T));
        --FCount;
        return item;
    }

    // Forgets every entry (destroying none) and releases the storage.
    void Clear() noexcept {
        ReleaseStorage();
        FCount = 0;
        FCapacity = kInline;
    }

    // Gives a large block back for one just big enough, when more than an eighth of it is unused
    // (the parser calls it on each container it completes). Without memory for the smaller
    // block the list stays as it is: a read that succeeded does not fail here.
    void ShrinkToFit() noexcept {
        if (FCapacity <= 8 || FCapacity - FCount <= FCount / 8) return;
        const uint32_t capacity = FCount < 8 ? 8 : FCount;
        T* p;
        try {
            p = static_cast<T*>(detail::AllocateNode(capacity * sizeof(T)));
        } catch (const std::bad_alloc&) {
            return;
        }
        std::memcpy(p, FHeap, FCount * sizeof(T));
        ReleaseStorage();
        FHeap = p;
        FCapacity = capacity;
    }

    // Storage for exactly n entries in a list that holds none and no block yet (a list whose
    // final size is known is allocated once).
    void ReserveExact(uint32_t n) {
        if (n <= kInline) return;
        if (n > 0x10000000u) throw std::bad_alloc();
        FHeap = static_cast<T*>(detail::AllocateNode(n * sizeof(T)));
        FCapacity = n;
    }

    // An empty list without a block keeps one pointer for its owner in its inline room (a lazy
    // container keeps its document there, see detail/JsonDocument.h). Adding entries or taking
    // over another list's overwrites it; nothing else reads it.
    void* Parked() const noexcept { return FInline[0]; }
    void Park(void* p) noexcept { FInline[0] = static_cast<T>(p); }

    // Takes over the entries of another list, which is left empty.
    void TakeFrom(TJSONList& other) noexcept {
        if (&other == this) return;
        Clear();
        FCount = other.FCount;
        FCapacity = other.FCapacity;
        if (FCapacity > kInline)
            FHeap = other.FHeap;
        else
            std::memcpy(FInline, other.FInline, sizeof FInline);
        other.FCount = 0;
        other.FCapacity = kInline;
    }

private:
    static constexpr uint32_t kInline = 2;

    T* Data() noexcept { return FCapacity > kInline ? FHeap : FInline; }
    const T* Data() const noexcept { return FCapacity > kInline ? FHeap : FInline; }

    void ReleaseStorage() noexcept {
        if (FCapacity > kInline) detail::FreeNode(FHeap, FCapacity * sizeof(T));
    }

    void Grow() {
        if (FCapacity >= 0x10000000u) throw std::bad_alloc();
        const uint32_t capacity = FCapacity < 8 ? 8 : FCapacity * 2;
        auto* p = static_cast<T*>(detail::AllocateNode(capacity * sizeof(T)));
        std::memcpy(p, Data(), FCount * sizeof(T));
        ReleaseStorage();
        FHeap = p;
        FCapacity = capacity;
    }

    uint32_t FCount = 0;
    uint32_t FCapacity = kInline;
    union {
        T FInline[kInline] = {};
        T* FHeap;
    };
};

} // namespace json
