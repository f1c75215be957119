// TJSONTextBuffer: the growable UTF-16 text of a string or number, stored compactly.
//
// A document holds hundreds of thousands of short texts (names, numbers), so the buffer packs
// them into the node itself: 14 bytes, alignment 1, so that a string node is 24 bytes in all.
// Every text reads back as the same UTF-16 code units it was given; only the storage differs:
//
//   Null       no buffer at all (the null string)
//   Inline8    up to 13 code units, all below U+0100, one byte each
//   Nibble     up to 26 code units, all from "0123456789.-+eE", half a byte each (number texts)
//   Inline16   up to 6 code units of any value
//   Heap8      any length, all code units below U+0100, one byte each, in a heap block
//   Heap16     any length, two bytes each, in a heap block
//
// A heap block starts with its capacity (in units) and then the units; the node keeps the
// block's address and the length. The buffer is not copyable: nodes are cloned explicitly.
#pragma once

#include "json/detail/JsonBytes.h"
#include "rtl/Strings.h"

#include <cstring>
#include <utility>

namespace json {

using rtl::String;
using rtl::StringView;

namespace detail {
class TJSONDocument;
}

// A read-only view of a text as it is stored: one byte per code unit (every unit below U+0100)
// or two. It points into the text's storage, except for a short number text packed half a byte a
// character or a short text of two-byte units kept inside the node, which the view holds unpacked
// itself. So it is valid while the node lives and its text is not changed, and it is made without
// allocating. The null string is seen as an empty text.
class TJSONTextView {
public:
    TJSONTextView() noexcept = default;
    TJSONTextView(const TJSONTextView& other) noexcept { *this = other; }
    TJSONTextView& operator=(const TJSONTextView& other) noexcept {
        std::memcpy(static_cast<void*>(this), &other, sizeof *this);
        return *this;
    }

    size_t size() const noexcept { return FLength; }
    bool empty() const noexcept { return FLength == 0; }
    // True when the units are two bytes each (Units), false when one byte each (Bytes).
    bool IsWide() const noexcept { return FWide; }
    const uint8_t* Bytes() const noexcept { return static_cast<const uint8_t*>(Data()); }
    const char16_t* Units() const noexcept { return static_cast<const char16_t*>(Data()); }
    char16_t operator[](size_t i) const noexcept { return FWide ? Units()[i] : Bytes()[i]; }

    // Calls f(const uint8_t*, n) or f(const char16_t*, n) and returns its result.
    template <class F> decltype(auto) Visit(F&& f) const {
        if (FWide) return f(Units(), size_t{FLength});
        return f(Bytes(), size_t{FLength});
    }
    // Calls f(StringView) with the text as UTF-16 units and returns its result: two-byte units are
    // seen where they are, a short one-byte text is widened on the stack, only a long one into a
    // new string.
    template <class F> decltype(auto) WithUnits(F&& f) const {
        if (FWide) return f(StringView(Units(), FLength));
        constexpr size_t kLocalUnits = 64;
        char16_t local[kLocalUnits];
        String owned;
        StringView units;
        if (FLength > kLocalUnits) {
            owned.assign(Bytes(), Bytes() + FLength);
            units = owned;
        } else {
            for (size_t i = 0; i < FLength; ++i) local[i] = Bytes()[i];
            units = StringView(local, FLength);
        }
        return f(units);
    }
    // The text as a string (a copy).
    String ToString() const;
    // Exact comparison, code unit by code unit.
    bool Equals(StringView s) const noexcept;

private:
    friend class TJSONTextBuffer;
    friend class detail::TJSONDocument;
    static constexpr size_t kLocal = 28;

    const void* Data() const noexcept { return FIsLocal ? static_cast<const void*>(FLocal) : FData; }

    const void* FData = nullptr;
    uint32_t FLength = 0;
    bool FWide = false;
    bool FIsLocal = false;
    alignas(char16_t) uint8_t FLocal[kLocal];
};

class TJSONTextBuffer {
public:
    TJSONTextBuffer() noexcept { std::memset(FBytes, 0, sizeof FBytes); }
    ~TJSONTextBuffer() { Release(); }
    TJSONTextBuffer(const TJSONTextBuffer&) = delete;
    TJSONTextBuffer& operator=(const TJSONTextBuffer&) = delete;

    bool IsNull() const noexcept { return Mode() == kNull; }
    size_t Length() const noexcept;
    bool IsEmpty() const noexcept { return Length() == 0; }

    // Replaces the text (the buffer is no longer null).
    void Assign(StringView s);
    // Replaces the text with code units below U+0100 given one byte each.
    void Assign8(const uint8_t* p, size_t n) {
        if (n <= kInline8Max && Mode() <= kInline16) { // short text into a buffer without heap block
            SetHeader(kInline8, n);
            detail::CopyShortBytes(FBytes + 1, p, n);
            return;
        }
        AssignSlow8(p, n);
    }
    // Replaces the text with a copy of another buffer's (null stays null).
    void AssignFrom(const TJSONTextBuffer& other);
    // As Assign8, for a text that lies inside a larger buffer whose bytes may be read up to
    // readableEnd (they are not used): a number text is then packed straight from it. With
    // numberText the caller vouches that the text holds only number characters.
    void Assign8Within(const uint8_t* p, size_t n, const uint8_t* readableEnd, bool numberText = false);
    // As Assign8 of a number text of n characters given packed two a byte in the half-byte codes
    // (detail/JsonNibbles.h; (n + 1) / 2 bytes at packed): stored as Assign8 would store it.
    void AssignPackedNumber(const uint8_t* packed, size_t n);
    // Appends one code unit; a null buffer becomes a buffer holding just that unit.
    void Append(char16_t c);
    // An empty text in a buffer that holds nothing yet (constructors use it).
    void InitEmpty() noexcept { SetHeader(kInline8, 0); }
    // Back to the null state, releasing any heap block.
    void SetNull() noexcept;

    // The most code units a text held inline one byte a unit has (what InlineBytes gives).
    static constexpr size_t kInline8Max = 13;

    // The text when it is held inline one byte a unit (the common short text), else false.
    bool InlineBytes(const uint8_t*& p, size_t& n) const noexcept {
        if (Mode() != kInline8) return false;
        p = FBytes + 1;
        n = InlineLength();
        return true;
    }

    // A number text packed half a byte a character (every short number a parser makes), else
    // false: p points to its n codes, two a byte, the first in the low half; a digit's code is
    // its value, '-' is 13 and '.' 14 (the others: 'e' 10, '+' 11, 'E' 12).
    bool PackedNumber(const uint8_t*& p, size_t& n) const noexcept {
        if (Mode() != kNibble) return false;
        p = FBytes + 1;
        n = InlineLength();
        return true;
    }
    static constexpr uint8_t kPackedMinus = 13, kPackedPoint = 14;

    String ToString() const;
    // Exact comparison, code unit by code unit.
    bool Equals(StringView s) const noexcept;
    // The stored text seen without a copy (see TJSONTextView).
    TJSONTextView View() const noexcept {
        if (Mode() != kInline8) return ViewOther();
        TJSONTextView v; // the common short text, one byte a unit
        v.FData = FBytes + 1;
        v.FLength = static_cast<uint32_t>(InlineLength());
        return v;
    }
    // Calls f(StringView) with the text as UTF-16 units and returns its result: units stored two
    // bytes each are seen where they are, a short text (every number a parser makes) is widened
    // on the stack, only a long one-byte text into a new string. The null buffer reads as empty.
    template <class F> decltype(auto) WithUnits(F&& f) const {
        const TJSONTextView view = View();
        return view.WithUnits(std::forward<F>(f));
    }

    // Calls f(const uint8_t*, n) for one-byte storage (a number text is unpacked into a small
    // stack buffer first) or f(const char16_t*, n) for two-byte storage, and returns its result.
    // The null buffer is visited as an empty one-byte text.
    template <class F> decltype(auto) Visit(F&& f) const {
        switch (Mode()) {
        case kInline8: return f(static_cast<const uint8_t*>(FBytes + 1), InlineLength());
        case kNibble: {
            uint8_t unpacked[kNibbleMax];
            const size_t n = UnpackNibbles(unpacked);
            return f(static_cast<const uint8_t*>(unpacked), n);
        }
        case kInline16: {
            char16_t units[kInline16Max];
            std::memcpy(units, FBytes + 1, InlineLength() * 2);
            return f(static_cast<const char16_t*>(units), InlineLength());
        }
        case kHeap8: return f(static_cast<const uint8_t*>(HeapData()), HeapLength());
        case kHeap16: return f(reinterpret_cast<const char16_t*>(HeapData()), HeapLength());
        default: return f(static_cast<const uint8_t*>(FBytes + 1), size_t(0));
        }
    }

private:
    enum : uint8_t { kNull = 0, kInline8 = 1, kNibble = 2, kInline16 = 3, kHeap8 = 4, kHeap16 = 5 };
    static constexpr size_t kPayload = kInline8Max;
    static constexpr size_t kNibbleMax = kPayload * 2;
    static constexpr size_t kInline16Max = kPayload / 2;
    static constexpr size_t kHeapHeader = 8; // capacity (uint32), then padding to keep units aligned
    static constexpr size_t kMaxCapacity = UINT32_MAX / 2; // units in a heap block

    uint8_t Mode() const noexcept { return FBytes[0] & 7; }
    size_t InlineLength() const noexcept { return FBytes[0] >> 3; }
    void SetHeader(uint8_t mode, size_t inlineLength) noexcept {
        FBytes[0] = static_cast<uint8_t>(mode | (inlineLength << 3));
    }

    uint8_t* HeapBlock() const noexcept {
        uint8_t* p;
        std::memcpy(&p, FBytes + 1, sizeof p);
        return p;
    }
    uint8_t* HeapData() const noexcept { return HeapBlock() + kHeapHeader; }
    size_t HeapLength() const noexcept {
        uint32_t n;
        std::memcpy(&n, FBytes + 1 + sizeof(void*), sizeof n);
        return n;
    }
    size_t HeapCapacity() const noexcept {
        uint32_t c;
        std::memcpy(&c, HeapBlock(), sizeof c);
        return c;
    }
    void SetHeapLength(size_t n) noexcept {
        const auto v = static_cast<uint32_t>(n);
        std::memcpy(FBytes + 1 + sizeof(void*), &v, sizeof v);
    }
    // Makes a heap block of `capacity` units of `unitSize` bytes and switches to heap storage.
    uint8_t* NewHeap(uint8_t mode, size_t capacity, size_t length);

    size_t UnpackNibbles(uint8_t* out) const noexcept;
    TJSONTextView ViewOther() const noexcept;
    void AssignSlow8(const uint8_t* p, size_t n);
    void Release() noexcept;
    // Stores 16-bit units in the most compact form that holds them.
    void Store16(const char16_t* p, size_t n, size_t capacity);
    void Store8(const uint8_t* p, size_t n, size_t capacity);

    uint8_t FBytes[1 + kPayload];
};

static_assert(sizeof(TJSONTextBuffer) == 14 && alignof(TJSONTextBuffer) == 1);

} // namespace json
