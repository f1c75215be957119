// The compact text buffer: choosing the storage, appending, and reading back.
#include "json/JsonTextBuffer.h"

#include "json/detail/ByteScan.h"
#include "json/detail/JsonNibbles.h"
#include "json/detail/JsonNodePool.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace json {

namespace {

// A stored text (one or two bytes a unit) as UTF-16, and compared with UTF-16: for the buffer and
// its view alike.
template <class U> String Widened(const U* p, size_t n) { return String(p, p + n); }
template <class U> bool SameUnits(const U* p, size_t n, StringView s) noexcept {
    if (n != s.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (static_cast<char16_t>(p[i]) != s[i]) return false;
    return true;
}

using detail::kNibbleChars;
using detail::kNibbleCode;
using detail::kNoNibble;
static_assert(kNibbleChars[TJSONTextBuffer::kPackedMinus] == '-' &&
              kNibbleChars[TJSONTextBuffer::kPackedPoint] == '.');
#if defined(__SSE2__)
using detail::PackNibbles32;
#endif

// Packs n (at most 26) characters two a byte into out (13 bytes); false when one of them is
// outside the alphabet.
bool PackNibbles(const uint8_t* p, size_t n, uint8_t* out) {
    uint64_t low = 0, high = 0;
    unsigned spoiled = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t code = kNibbleCode.code[p[i]];
        spoiled |= code == kNoNibble;
        if (i < 16)
            low |= code << (4 * i);
        else
            high |= code << (4 * (i - 16));
    }
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 5);
    return spoiled == 0;
}

} // namespace

size_t TJSONTextBuffer::Length() const noexcept {
    switch (Mode()) {
    case kHeap8:
    case kHeap16: return HeapLength();
    case kNull: return 0;
    default: return InlineLength();
    }
}

void TJSONTextBuffer::Release() noexcept {
    if (Mode() == kHeap8 || Mode() == kHeap16)
        detail::FreeNode(HeapBlock(), kHeapHeader + HeapCapacity() * (Mode() == kHeap16 ? 2 : 1));
}

void TJSONTextBuffer::SetNull() noexcept {
    Release();
    FBytes[0] = kNull; // the payload means nothing without a mode
}

uint8_t* TJSONTextBuffer::NewHeap(uint8_t mode, size_t capacity, size_t length) {
    const size_t unit = mode == kHeap16 ? 2 : 1;
    if (capacity > kMaxCapacity) throw std::bad_alloc();
    // Short texts share the node pools; longer ones come from the system.
    auto* block = static_cast<uint8_t*>(detail::AllocateNode(kHeapHeader + capacity * unit));
    const auto cap = static_cast<uint32_t>(capacity);
    std::memcpy(block, &cap, sizeof cap);
    SetHeader(mode, 0);
    std::memcpy(FBytes + 1, &block, sizeof block);
    SetHeapLength(length);
    return block + kHeapHeader;
}

size_t TJSONTextBuffer::UnpackNibbles(uint8_t* out) const noexcept {
    return detail::UnpackNumberNibbles(FBytes + 1, InlineLength(), out);
}

void TJSONTextBuffer::Store8(const uint8_t* p, size_t n, size_t capacity) {
    // The caller has released any earlier storage; p never points into this buffer.
    if (n <= kInline8Max && capacity <= kInline8Max) {
        SetHeader(kInline8, n);
        std::memcpy(FBytes + 1, p, n);
        return;
    }
    if (n <= kNibbleMax && capacity <= kNibbleMax) {
        uint8_t packed[kPayload];
        if (PackNibbles(p, n, packed)) {
            SetHeader(kNibble, n);
            std::memcpy(FBytes + 1, packed, kPayload);
            return;
        }
    }
    uint8_t* data = NewHeap(kHeap8, capacity < n ? n : capacity, n);
    std::memcpy(data, p, n);
}

void TJSONTextBuffer::Store16(const char16_t* p, size_t n, size_t capacity) {
    char16_t any = 0;
    for (size_t i = 0; i < n; ++i) any |= p[i];
    if (any < 0x100) {
        // Every unit fits one byte: narrow it (through a small stack buffer for short texts).
        if (n <= kNibbleMax) {
            uint8_t narrow[kNibbleMax];
            for (size_t i = 0; i < n; ++i) narrow[i] = static_cast<uint8_t>(p[i]);
            Store8(narrow, n, capacity);
        } else {
            uint8_t* data = NewHeap(kHeap8, capacity < n ? n : capacity, n);
            for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(p[i]);
        }
    } else if (n <= kInline16Max && capacity <= kInline16Max) {
        SetHeader(kInline16, n);
        std::memcpy(FBytes + 1, p, n * 2);
    } else {
        uint8_t* data = NewHeap(kHeap16, capacity < n ? n : capacity, n);
        std::memcpy(data, p, n * 2);
    }
}

void TJSONTextBuffer::Assign(StringView s) {
    SetNull();
    Store16(s.data(), s.size(), s.size());
}

void TJSONTextBuffer::AssignSlow8(const uint8_t* p, size_t n) {
    SetNull();
    Store8(p, n, n);
}

void TJSONTextBuffer::Assign8Within(const uint8_t* p, size_t n, const uint8_t* readableEnd, bool numberText) {
#if defined(__SSE2__)
    uint64_t low, high;
    if (n > kInline8Max && n <= kNibbleMax && readableEnd - p >= 32 && Mode() <= kInline16 &&
        PackNibbles32(p, n, !numberText, low, high)) {
        SetHeader(kNibble, n);
        std::memcpy(FBytes + 1, &low, 8);
        std::memcpy(FBytes + 9, &high, 5);
        return;
    }
#else
    (void)readableEnd;
    (void)numberText;
#endif
    Assign8(p, n);
}

void TJSONTextBuffer::AssignPackedNumber(const uint8_t* packed, size_t n) {
    if (n > kInline8Max && n <= kNibbleMax) {
        SetNull();
        SetHeader(kNibble, n);
        std::memcpy(FBytes + 1, packed, (n + 1) / 2);
        return;
    }
    uint8_t text[32];
    if (n <= sizeof text) {
        Assign8(text, detail::UnpackNumberNibbles(packed, n, text));
        return;
    }
    std::unique_ptr<uint8_t[]> longText(new uint8_t[n]);
    Assign8(longText.get(), detail::UnpackNumberNibbles(packed, n, longText.get()));
}

void TJSONTextBuffer::AssignFrom(const TJSONTextBuffer& other) {
    if (&other == this) return;
    SetNull();
    if (other.IsNull()) return;
    other.Visit([this](const auto* p, size_t n) {
        if constexpr (sizeof(*p) == 1)
            Store8(p, n, n);
        else
            Store16(p, n, n);
    });
}

void TJSONTextBuffer::Append(char16_t c) {
    const uint8_t mode = Mode();
    const size_t n = Length();
    // Fast cases: room left in the current storage for this unit.
    if (mode == kInline8 && c < 0x100 && n < kInline8Max) {
        FBytes[1 + n] = static_cast<uint8_t>(c);
        SetHeader(kInline8, n + 1);
        return;
    }
    if (mode == kNibble && c < 0x100 && kNibbleCode.code[c] != kNoNibble && n < kNibbleMax) {
        // The half bytes past the text are not always zero (a text packed straight from the input
        // packs the characters after it too), so the new one is written, never or-ed in.
        uint8_t& pair = FBytes[1 + n / 2];
        const uint8_t code = kNibbleCode.code[c];
        pair = (n & 1) ? static_cast<uint8_t>((pair & 0x0F) | (code << 4)) : code;
        SetHeader(kNibble, n + 1);
        return;
    }
    if (mode == kInline16 && n < kInline16Max) {
        std::memcpy(FBytes + 1 + n * 2, &c, 2);
        SetHeader(kInline16, n + 1);
        return;
    }
    if ((mode == kHeap8 && c < 0x100) || mode == kHeap16) {
        if (n < HeapCapacity()) {
            if (mode == kHeap8)
                HeapData()[n] = static_cast<uint8_t>(c);
            else
                std::memcpy(HeapData() + n * 2, &c, 2);
            SetHeapLength(n + 1);
            return;
        }
    }
    // Otherwise: rebuild with room to grow geometrically, so appends stay amortised O(1). The new
    // storage is made before the old is released: without memory the text stays as it was.
    String text = ToString();
    text.push_back(c);
    size_t capacity = text.size() < 16 ? text.size() : text.size() * 2;
    if (capacity > kMaxCapacity) capacity = text.size() > kMaxCapacity ? text.size() : kMaxCapacity;
    TJSONTextBuffer rebuilt;
    rebuilt.Store16(text.data(), text.size(), capacity);
    Release();
    std::memcpy(FBytes, rebuilt.FBytes, sizeof FBytes);
    rebuilt.FBytes[0] = kNull; // the storage is this buffer's now
}

String TJSONTextBuffer::ToString() const {
    return Visit([](const auto* p, size_t n) { return Widened(p, n); });
}

bool TJSONTextBuffer::Equals(StringView s) const noexcept {
    return Visit([s](const auto* p, size_t n) { return SameUnits(p, n, s); });
}

} // namespace json

namespace json {

TJSONTextView TJSONTextBuffer::ViewOther() const noexcept {
    TJSONTextView v;
    switch (Mode()) {
    case kInline8:
        v.FData = FBytes + 1;
        v.FLength = static_cast<uint32_t>(InlineLength());
        break;
    case kNibble:
        static_assert(TJSONTextView::kLocal >= kNibbleMax);
        v.FLength = static_cast<uint32_t>(UnpackNibbles(v.FLocal));
        v.FIsLocal = true;
        break;
    case kInline16:
        // Inside the node the units are not aligned: the view holds them itself.
        v.FLength = static_cast<uint32_t>(InlineLength());
        std::memcpy(v.FLocal, FBytes + 1, v.FLength * sizeof(char16_t));
        v.FWide = true;
        v.FIsLocal = true;
        break;
    case kHeap8:
        v.FData = HeapData();
        v.FLength = static_cast<uint32_t>(HeapLength());
        break;
    case kHeap16:
        v.FData = HeapData();
        v.FLength = static_cast<uint32_t>(HeapLength());
        v.FWide = true;
        break;
    default: break; // the null string: empty
    }
    return v;
}

String TJSONTextView::ToString() const {
    return Visit([](const auto* p, size_t n) { return Widened(p, n); });
}

bool TJSONTextView::Equals(StringView s) const noexcept {
    return Visit([s](const auto* p, size_t n) { return SameUnits(p, n, s); });
}

} // namespace json
