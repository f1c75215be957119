// Internal: the compact document the parser writes, and what lazy containers are made from.
//
// A parsed root object or array does not get a node per value. The parser writes one array of
// 16-byte entries in document order, plus one arena for the texts that do not fit an entry; the
// document is immutable once written and counted by reference. A root container is an ordinary
// TJSONObject/TJSONArray that refers to its entry and holds one reference; the first access of
// its list makes its direct children (scalars as nodes, containers again as lazy nodes referring
// to the same document) and drops the reference. The last reference frees the document.
//
// Entries, in document order:
//   Object   count of members, index of the entry after its last descendant; then per member
//            a String entry (the name) directly followed by the value's entries
//   Array    count of elements, index of the entry after its last descendant; then the elements
//   String   its UTF-16 text: one byte a unit when every unit is below U+0100, else two; inline
//            when short, else length and offset into the arena
//   Number   its text exactly as in the input: inline (up to 14 characters), packed half a byte
//            a character inline (up to 28; the alphabet of JsonNibbles.h), else in the arena one
//            byte a character
//   True, False, Null: the kind only (True and False remember whether they were made for
//            TJSONBool, the UseBool option, or for TJSONTrue/TJSONFalse)
//
// Byte 0 of an entry is the kind (low four bits) and the bool-class flag; byte 1 the text form
// (low three bits) and the inline length (high five bits); bytes 2-15 the inline text. Containers
// keep their count in bytes 4-7 and their end index in bytes 8-11; arena texts their length (in
// units) in bytes 4-7 and their byte offset in bytes 8-15 (two-byte texts start at an even offset).
#pragma once

#include "json/JsonTextBuffer.h"
#include "json/detail/JsonNibbles.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace json {
class TJSONValue;
}

namespace json::detail {

enum class TJSONEntryKind : uint8_t { String, Number, True, False, Null, Object, Array };

// Where and how the text of a String or Number entry is kept.
enum class TJSONTextForm : uint8_t { Inline8, Nibble, Inline16, Arena8, Arena16 };

struct alignas(16) TJSONEntry {
    static constexpr size_t kInline8Max = 14; // one-byte units inline
    static constexpr size_t kNibbleMax = 28;  // number characters packed inline
    static constexpr size_t kInline16Max = 7; // two-byte units inline
    static constexpr uint8_t kBoolClass = 0x10;

    uint8_t Raw[16];

    TJSONEntryKind Kind() const noexcept { return static_cast<TJSONEntryKind>(Raw[0] & 15); }
    bool IsContainer() const noexcept {
        return Kind() == TJSONEntryKind::Object || Kind() == TJSONEntryKind::Array;
    }
    // True/False entries: made as TJSONBool (UseBool) rather than TJSONTrue/TJSONFalse.
    bool IsBoolClass() const noexcept { return (Raw[0] & kBoolClass) != 0; }

    // Containers: the number of members or elements, and the index of the entry after the
    // container's last descendant (its next sibling, or the end of its parent).
    uint32_t Count() const noexcept { return Load32(4); }
    uint32_t End() const noexcept { return Load32(8); }

    // Strings and numbers.
    TJSONTextForm Form() const noexcept { return static_cast<TJSONTextForm>(Raw[1] & 7); }
    size_t InlineLength() const noexcept { return Raw[1] >> 3; }
    bool InArena() const noexcept {
        return Form() == TJSONTextForm::Arena8 || Form() == TJSONTextForm::Arena16;
    }
    // Two bytes a unit (Inline16, Arena16).
    bool IsWide() const noexcept {
        return Form() == TJSONTextForm::Inline16 || Form() == TJSONTextForm::Arena16;
    }
    // The length of the text in code units.
    size_t TextLength() const noexcept { return InArena() ? Load32(4) : InlineLength(); }
    uint64_t ArenaOffset() const noexcept {
        uint64_t v;
        std::memcpy(&v, Raw + 8, sizeof v);
        return v;
    }

    uint32_t Load32(size_t at) const noexcept {
        uint32_t v;
        std::memcpy(&v, Raw + at, sizeof v);
        return v;
    }
    void Store32(size_t at, uint32_t v) noexcept { std::memcpy(Raw + at, &v, sizeof v); }
};
static_assert(sizeof(TJSONEntry) == 16);

class TJSONDocument {
public:
    TJSONDocument() noexcept = default;
    ~TJSONDocument();
    TJSONDocument(const TJSONDocument&) = delete;
    TJSONDocument& operator=(const TJSONDocument&) = delete;

    // Number of entries; entry 0 is the root.
    uint32_t Size() const noexcept { return FSize; }
    const TJSONEntry& Entry(uint32_t i) const noexcept { return FEntries[i]; }
    TJSONEntryKind Kind(uint32_t i) const noexcept { return FEntries[i].Kind(); }
    // The entry after entry i and all it holds: its next sibling, or the end of its parent. The
    // first child of a container at i is at i + 1; a member's value follows its name at + 1.
    uint32_t Next(uint32_t i) const noexcept { return FEntries[i].IsContainer() ? FEntries[i].End() : i + 1; }

    // The text of a String or Number entry, without allocating (see TJSONTextView); valid while
    // the document lives.
    TJSONTextView Text(uint32_t i) const noexcept;
    // Calls f(const uint8_t*, n) or f(const char16_t*, n) with the text of a String or Number
    // entry (a packed or unaligned inline text is unpacked on the stack first) and returns its
    // result.
    template <class F> decltype(auto) VisitText(uint32_t i, F&& f) const {
        const TJSONEntry& e = FEntries[i];
        switch (e.Form()) {
        case TJSONTextForm::Inline8: return f(static_cast<const uint8_t*>(e.Raw + 2), e.InlineLength());
        case TJSONTextForm::Nibble: {
            uint8_t unpacked[TJSONEntry::kNibbleMax];
            const size_t n = UnpackNumberNibbles(e.Raw + 2, e.InlineLength(), unpacked);
            return f(static_cast<const uint8_t*>(unpacked), n);
        }
        case TJSONTextForm::Inline16: {
            char16_t units[TJSONEntry::kInline16Max];
            std::memcpy(units, e.Raw + 2, e.InlineLength() * 2);
            return f(static_cast<const char16_t*>(units), e.InlineLength());
        }
        case TJSONTextForm::Arena8:
            return f(static_cast<const uint8_t*>(FArena + e.ArenaOffset()), e.TextLength());
        default: return f(reinterpret_cast<const char16_t*>(FArena + e.ArenaOffset()), e.TextLength());
        }
    }

    // The end of the arena: an arena text's bytes may be read up to here (past the text itself).
    const uint8_t* ArenaEnd() const noexcept { return FArena + FArenaSize; }

    // Bytes the document holds (entries, arena and itself).
    size_t MemoryBytes() const noexcept;

    // References: a new document holds one, for its maker.
    void AddRef(size_t n = 1) noexcept { FRefs.fetch_add(n, std::memory_order_relaxed); }
    void Release() noexcept {
        if (FRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    friend class TJSONDocumentBuilder;

    std::atomic<size_t> FRefs{1};
    TJSONEntry* FEntries = nullptr;
    uint32_t FSize = 0;
    uint32_t FCapacity = 0;
    uint8_t* FArena = nullptr;
    size_t FArenaSize = 0;
    size_t FArenaCapacity = 0;
};

// A counted reference to a document (empty or holding one reference).
class TJSONDocumentRef {
public:
    TJSONDocumentRef() noexcept = default;
    // Takes over a reference the caller holds.
    explicit TJSONDocumentRef(TJSONDocument* doc) noexcept : FDoc(doc) {}
    TJSONDocumentRef(TJSONDocumentRef&& other) noexcept : FDoc(std::exchange(other.FDoc, nullptr)) {}
    TJSONDocumentRef& operator=(TJSONDocumentRef&& other) noexcept {
        if (this != &other) {
            if (FDoc != nullptr) FDoc->Release();
            FDoc = std::exchange(other.FDoc, nullptr);
        }
        return *this;
    }
    ~TJSONDocumentRef() {
        if (FDoc != nullptr) FDoc->Release();
    }
    TJSONDocument* Get() const noexcept { return FDoc; }
    TJSONDocument* operator->() const noexcept { return FDoc; }
    TJSONDocument& operator*() const noexcept { return *FDoc; }
    explicit operator bool() const noexcept { return FDoc != nullptr; }
    // Hands the reference to the caller.
    TJSONDocument* Release() noexcept { return std::exchange(FDoc, nullptr); }

private:
    TJSONDocument* FDoc = nullptr;
};

// For the parser (JsonDocument.cpp): the entry array and the arena of the last document this
// thread destroyed are kept (up to 64 MiB each) for its next parse, as the node pools keep their
// slabs: a new block of that size would be mapped afresh and its pages faulted in again. Takes
// the kept block when its size in bytes lies within [minBytes, maxBytes] and sets `bytes`; else
// nil, and the block stays kept.
enum class TSpareBlock { Entries, Arena };
void* TakeSpareBlock(TSpareBlock which, size_t minBytes, size_t maxBytes, size_t& bytes) noexcept;

// For the node classes and the parser (JsonDocument.cpp): the node of the value at entry i
// (scalars made at once, a non-empty object or array as a container referring to the document,
// holding a reference of its own); a copy of a container whose children are not made yet, sharing
// its document, or nil when they are made.
TJSONValue* MakeValueNode(TJSONDocument& doc, uint32_t i);
TJSONValue* CloneLazy(const TJSONValue* container);

// For the readers of the document: when `node` is an object or array whose children are not made
// yet, its document (with a reference held for the caller, so it stays valid whatever other
// threads do to the node meanwhile) and sets `entry` to the node's entry; else an empty
// reference. Safe under concurrent const readers of the node.
TJSONDocumentRef PinLazyDocument(const TJSONValue* node, uint32_t& entry);

} // namespace json::detail
