// The JSON parser: a recursive-descent grammar over the input bytes, in one forward pass.
//
// The grammar steps keep their names (SkipJsonWhitespace, ReadJsonValue, ReadJsonObject,
// ReadJsonMember, ReadJsonArray, ReadJsonNumber, ReadJsonString) and their read results: a
// positive result is the offset after the construct, a non-positive one the negated offset where
// the failure was seen. Where the results depend on how a byte-at-a-time cursor would present a
// non-ASCII character (as escape text, with the offset already past the character), the Cursor
// below keeps exactly that offset, but reads the bytes directly: runs of plain characters inside
// strings are found 16 bytes at a time and copied in bulk, numbers are copied as one slice, and
// no call is made per byte.
#include "json/JsonParser.h"

#include "json/JsonMessages.h"
#include "json/detail/ByteScan.h"
#include "json/detail/JsonAccess.h"
#include "json/detail/JsonBytes.h"
#include "json/detail/JsonDocument.h"
#include "rtl/Format.h"
#include "rtl/Utf8.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace json {

using detail::IsDigit;
using detail::TJsonAccess;

// =============================================================================================
// UTF-8 sequences
// =============================================================================================
namespace {

inline bool InRange(uint8_t b, uint8_t low, uint8_t high) { return b >= low && b <= high; }

// The length of the well-formed UTF-8 sequence whose lead byte is at index p (below range), with
// its code point; 0 when the sequence is malformed or cut by range.
inline int32_t DecodeUtf8(const uint8_t* data, int32_t p, int32_t range, uint32_t& codePoint) noexcept {
    const uint8_t b = data[p];
    const rtl::TUtf8Lead lead = rtl::Utf8Lead(b);
    if (lead.Length == 0 || lead.Length > range - p) return 0;
    if (!InRange(data[p + 1], lead.SecondLow, lead.SecondHigh)) return 0;
    uint32_t cp = (rtl::Utf8LeadBits(b, lead.Length) << 6) | (data[p + 1] & 0x3F);
    for (int32_t k = 2; k < lead.Length; ++k) {
        const uint8_t c = data[p + k];
        if (!rtl::IsUtf8Continuation(c)) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    codePoint = cp;
    return lead.Length;
}

// Raises the reader's error for the malformed sequence at index p: the lead byte is judged
// first, then the length the lead announces, then the following bytes in order.
[[noreturn, gnu::cold]] void RaiseMalformedUtf8(const uint8_t* data, int32_t p, int32_t range) {
    const rtl::TUtf8Lead lead = rtl::Utf8Lead(data[p]);
    if (lead.Length == 0) throw EJSONException(rtl::Format(SUTF8InvalidHeaderByte, {p}));
    if (lead.Length > range - p) throw EJSONException(rtl::Format(SUTF8Start, {p}));
    int32_t k = 1;
    if (InRange(data[p + 1], lead.SecondLow, lead.SecondHigh))
        for (k = 2; k < lead.Length && rtl::IsUtf8Continuation(data[p + k]);) ++k;
    throw EJSONException(rtl::Format(SUTF8UnexpectedByte, {static_cast<int>(lead.Length), p + k}));
}

// The length and code point of the UTF-8 sequence at index p (below range); malformed UTF-8
// raises EJSONException with the reader's messages.
int32_t ReadUtf8Sequence(const uint8_t* data, int32_t p, int32_t range, uint32_t& codePoint) {
    const int32_t n = DecodeUtf8(data, p, range, codePoint);
    if (n == 0) RaiseMalformedUtf8(data, p, range);
    return n;
}

} // namespace

// =============================================================================================
// TJSONByteReader
// =============================================================================================
TJSONByteReader::TJSONByteReader(const TBytes& Data, int32_t Offset, int32_t Range)
    : FData(Data), FOffset(Offset), FRange(Range), FIsUTF8(false) {
    SkipByteOrderMark();
}

TJSONByteReader::TJSONByteReader(const TBytes& Data, int32_t Offset, int32_t Range, bool IsUTF8)
    : FData(Data), FOffset(Offset), FRange(Range), FIsUTF8(IsUTF8) {
    if (IsUTF8) SkipByteOrderMark();
}

void TJSONByteReader::SkipByteOrderMark() noexcept {
    // In 64 bits: any offsets may be given, also ones near the limits of 32 bits.
    const int64_t offset = FOffset;
    if (offset >= 0 && offset + 3 < FRange && static_cast<uint64_t>(offset) + 3 <= FData.size() &&
        FData[FOffset] == 0xEF && FData[FOffset + 1] == 0xBB && FData[FOffset + 2] == 0xBF) {
        FIsUTF8 = true;
        FOffset += 3;
    }
}

bool TJSONByteReader::Empty() const noexcept { return FOffset >= FRange && FUtf8offset >= FUtf8length; }

bool TJSONByteReader::HasMore(int32_t Size) const noexcept {
    return int64_t{FOffset} + Size < FRange || int64_t{FUtf8offset} + Size < FUtf8length;
}

uint8_t TJSONByteReader::PeekByte() {
    if (FUtf8offset < FUtf8length) return FUtf8data[FUtf8offset];
    if (FOffset < 0 || FOffset >= FRange || static_cast<size_t>(FOffset) >= FData.size()) return 0;
    const uint8_t b = FData[FOffset];
    if (!FIsUTF8 || b < 0x80) return b;
    // Translate the character into the ASCII text of its escape. A sequence ends within both the
    // range and Data; the size is taken only when it is below FRange, so it fits 32 bits.
    uint32_t cp;
    const int32_t range =
        FData.size() < static_cast<size_t>(FRange) ? static_cast<int32_t>(FData.size()) : FRange;
    const int32_t n = ReadUtf8Sequence(FData.data(), FOffset, range, cp);
    auto put = [this](int at, uint32_t unit) {
        FUtf8data[at] = '\\';
        FUtf8data[at + 1] = 'u';
        for (int k = 0; k < 4; ++k) FUtf8data[at + 2 + k] = TJSONString::Hex((unit >> (12 - 4 * k)) & 15);
    };
    if (cp < 0x10000) {
        put(0, cp);
        FUtf8length = 6;
    } else {
        const rtl::TSurrogatePair pair = rtl::SplitSurrogatePair(cp);
        put(0, pair.High);
        put(6, pair.Low);
        FUtf8length = 12;
    }
    FUtf8offset = 0;
    FOffset += n;
    return FUtf8data[0];
}

uint8_t TJSONByteReader::ConsumeByte() {
    const uint8_t b = PeekByte();
    if (FUtf8offset < FUtf8length)
        ++FUtf8offset;
    else
        ++FOffset;
    return b;
}

// =============================================================================================
// The document builder: the entries of a parse, appended in document order
// =============================================================================================
namespace detail {

class TJSONDocumentBuilder {
public:
    // Room for the entries of most inputs of this length (the corpora hold one entry per 13 to 20
    // bytes), so that the array rarely grows: growing copies it, and a block above the allocator's
    // mapping threshold is mapped afresh, its pages faulted in again, on every parse. Pages never
    // written cost nothing, and Finish gives the slack back. Texts go to the arena when they
    // come; the arrays grow geometrically beyond these sizes.
    // The block the thread's last document gave back (cut to what that document held) serves
    // when it is a quarter to four times that size: the corpora fill 40% to 60% of the estimate.
    explicit TJSONDocumentBuilder(size_t inputLength) : FDoc(new TJSONDocument()), FInputLength(inputLength) {
        const size_t wanted = inputLength / 8 + 16;
        const uint32_t entries = wanted > UINT32_MAX / 2 ? UINT32_MAX / 2 : static_cast<uint32_t>(wanted);
        size_t bytes;
        const size_t most = size_t{entries < UINT32_MAX / 8 ? entries * 4 : UINT32_MAX / 2};
        if (void* spare = TakeSpareBlock(TSpareBlock::Entries, entries / 4 * sizeof(TJSONEntry),
                                         most * sizeof(TJSONEntry), bytes)) {
            FEntries = static_cast<TJSONEntry*>(spare);
            FCapacity = static_cast<uint32_t>(bytes / sizeof(TJSONEntry));
        } else {
            GrowEntries(entries);
        }
    }
    ~TJSONDocumentBuilder() {
        if (FDoc != nullptr) FDoc->FEntries = FEntries, FDoc->FCapacity = FCapacity; // freed with it
        delete FDoc;
    }
    TJSONDocumentBuilder(const TJSONDocumentBuilder&) = delete;
    TJSONDocumentBuilder& operator=(const TJSONDocumentBuilder&) = delete;

    // Appends an entry of the kind (and flags) in byte 0; its index.
    uint32_t Push(uint8_t kindByte) {
        if (FSize == FCapacity) [[unlikely]]
            GrowEntries(FCapacity * 2);
        FEntries[FSize].Raw[0] = kindByte;
        return FSize++;
    }
    // A container's count and end, once its last descendant is appended.
    void Close(uint32_t at, uint32_t count) noexcept {
        TJSONEntry& e = FEntries[at];
        e.Store32(4, count);
        e.Store32(8, FSize);
    }
    // The text of entry `at`, one byte a unit; a number's text is packed when that keeps it
    // inline. The bytes up to readableEnd may be read.
    void Text8(uint32_t at, const uint8_t* p, size_t n, const uint8_t* readableEnd, bool number) {
        TJSONEntry& e = FEntries[at];
        if (n <= TJSONEntry::kInline8Max) {
            e.Raw[1] = static_cast<uint8_t>(static_cast<uint8_t>(TJSONTextForm::Inline8) | (n << 3));
            CopyShortBytes(e.Raw + 2, p, n);
        } else if (number && n <= TJSONEntry::kNibbleMax) {
            e.Raw[1] = static_cast<uint8_t>(static_cast<uint8_t>(TJSONTextForm::Nibble) | (n << 3));
            PackNumberNibbles(p, n, readableEnd, e.Raw + 2);
        } else {
            uint8_t* w = ArenaText(at, TJSONTextForm::Arena8, n, 1);
            std::memcpy(w, p, n);
        }
    }
    // The text of entry `at` from UTF-16 units, kept one byte a unit when every unit allows.
    void Text16(uint32_t at, const char16_t* p, size_t n) {
        char16_t any = 0;
        for (size_t i = 0; i < n; ++i) any |= p[i];
        TJSONEntry& e = FEntries[at];
        if (any < 0x100) {
            uint8_t* w;
            if (n <= TJSONEntry::kInline8Max) {
                e.Raw[1] = static_cast<uint8_t>(static_cast<uint8_t>(TJSONTextForm::Inline8) | (n << 3));
                w = e.Raw + 2;
            } else {
                w = ArenaText(at, TJSONTextForm::Arena8, n, 1);
            }
            for (size_t i = 0; i < n; ++i) w[i] = static_cast<uint8_t>(p[i]);
        } else if (n <= TJSONEntry::kInline16Max) {
            e.Raw[1] = static_cast<uint8_t>(static_cast<uint8_t>(TJSONTextForm::Inline16) | (n << 3));
            std::memcpy(e.Raw + 2, p, n * 2);
        } else {
            std::memcpy(ArenaText(at, TJSONTextForm::Arena16, n, 2), p, n * 2);
        }
    }

    // The finished document, its arrays cut to what they hold.
    TJSONDocumentRef Finish() noexcept {
        TJSONDocument* doc = std::exchange(FDoc, nullptr);
        doc->FEntries = std::exchange(FEntries, nullptr);
        doc->FSize = FSize;
        doc->FCapacity = FCapacity;
        if (doc->FSize < doc->FCapacity) {
            if (void* p = std::realloc(doc->FEntries, doc->FSize * sizeof(TJSONEntry))) {
                doc->FEntries = static_cast<TJSONEntry*>(p);
                doc->FCapacity = doc->FSize;
            }
        }
        if (doc->FArenaSize < doc->FArenaCapacity) {
            if (doc->FArenaSize == 0) {
                std::free(doc->FArena);
                doc->FArena = nullptr;
                doc->FArenaCapacity = 0;
            } else if (void* p = std::realloc(doc->FArena, doc->FArenaSize)) {
                doc->FArena = static_cast<uint8_t*>(p);
                doc->FArenaCapacity = doc->FArenaSize;
            }
        }
        return TJSONDocumentRef(doc);
    }

private:
    [[gnu::noinline]] void GrowEntries(uint32_t capacity) {
        if (capacity < 16) capacity = 16;
        void* p = std::realloc(FEntries, size_t{capacity} * sizeof(TJSONEntry));
        if (p == nullptr) throw std::bad_alloc();
        FEntries = static_cast<TJSONEntry*>(p);
        FCapacity = capacity;
    }

    // Room for n units of `unit` bytes in the arena for the text of entry `at`, which now refers
    // to it.
    uint8_t* ArenaText(uint32_t at, TJSONTextForm form, size_t n, size_t unit) {
        size_t offset = FDoc->FArenaSize;
        offset += offset & (unit - 1); // two-byte units at an even offset
        const size_t bytes = n * unit;
        if (FDoc->FArenaCapacity - offset < bytes || offset > FDoc->FArenaCapacity) GrowArena(offset + bytes);
        TJSONEntry& e = FEntries[at];
        e.Raw[1] = static_cast<uint8_t>(form);
        e.Store32(4, static_cast<uint32_t>(n));
        const uint64_t offset64 = offset;
        std::memcpy(e.Raw + 8, &offset64, sizeof offset64);
        FDoc->FArenaSize = offset + bytes;
        return FDoc->FArena + offset;
    }

    [[gnu::noinline]] void GrowArena(size_t needed) {
        if (FDoc->FArena == nullptr) {
            size_t bytes;
            const size_t least = needed > FInputLength / 4 ? needed : FInputLength / 4;
            const size_t most = 4 * (FInputLength > 4096 ? FInputLength : 4096);
            if (void* spare = TakeSpareBlock(TSpareBlock::Arena, least, most < least ? least : most, bytes)) {
                FDoc->FArena = static_cast<uint8_t*>(spare);
                FDoc->FArenaCapacity = bytes;
                return;
            }
        }
        size_t capacity = FDoc->FArenaCapacity != 0 ? FDoc->FArenaCapacity * 2 : FInputLength / 4;
        if (capacity < 4096) capacity = 4096;
        if (capacity < needed) capacity = needed;
        void* p = std::realloc(FDoc->FArena, capacity);
        if (p == nullptr) throw std::bad_alloc();
        FDoc->FArena = static_cast<uint8_t*>(p);
        FDoc->FArenaCapacity = capacity;
    }

    // The entry array is the builder's while it is written (kept in the builder, not behind the
    // document's pointer, so the hot appends load it directly) and the document's from Finish.
    TJSONDocument* FDoc;
    TJSONEntry* FEntries = nullptr;
    uint32_t FSize = 0;
    uint32_t FCapacity = 0;
    size_t FInputLength;
};

} // namespace detail

// =============================================================================================
// The grammar
// =============================================================================================
namespace {

struct HexTable {
    int8_t value[256];
    constexpr HexTable() : value() {
        for (auto& v : value) v = -1;
        for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<int8_t>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<int8_t>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<int8_t>(c - 'A' + 10);
    }
};
constexpr HexTable kHex;

// The code unit of each escape that is one letter after the backslash; 0 for the other bytes
// (no such escape stands for U+0000).
struct SimpleEscapeTable {
    char16_t unit[256];
    constexpr SimpleEscapeTable() : unit() {
        const char letters[] = "\"/\\bfnrt";
        const char16_t units[] = u"\"/\\\b\f\n\r\t";
        for (int i = 0; i < 8; ++i) unit[static_cast<uint8_t>(letters[i])] = units[i];
    }
};
constexpr SimpleEscapeTable kSimpleEscape;

// A growing buffer of UTF-16 units for the strings that need decoding, reused from one string
// to the next during a parse.
// Units of room asked of the scratch buffer per call of the bulk decoder.
constexpr size_t kDecodeBatch = 256;

class TextScratch {
public:
    void Clear() noexcept { FLength = 0; }
    char16_t* Reserve(size_t n) {
        if (FLength + n > FCapacity) Grow(n);
        return FData.get() + FLength;
    }
    void Commit(char16_t* end) noexcept { FLength = static_cast<size_t>(end - FData.get()); }
    void Push(char16_t u) { *Reserve(1) = u, ++FLength; }
    void AppendWidened(const uint8_t* p, size_t n) {
        char16_t* w = Reserve(n);
        for (size_t i = 0; i < n; ++i) w[i] = p[i];
        FLength += n;
    }
    StringView View() const noexcept { return StringView(FData.get(), FLength); }

private:
    [[gnu::noinline]] void Grow(size_t n) {
        size_t capacity = FCapacity * 2 < 256 ? 256 : FCapacity * 2;
        if (capacity < FLength + n) capacity = FLength + n;
        std::unique_ptr<char16_t[]> data(new char16_t[capacity]);
        if (FLength != 0) std::memcpy(data.get(), FData.get(), FLength * sizeof(char16_t));
        FData = std::move(data);
        FCapacity = capacity;
    }

    std::unique_ptr<char16_t[]> FData;
    size_t FLength = 0;
    size_t FCapacity = 0;
};

// The input and the position in it, with the offsets a byte-at-a-time cursor would report.
//
// In UTF-8 mode, looking at a non-ASCII byte outside a string validates its character (raising
// for malformed UTF-8) and moves `pos` past it, as the cursor's translation does; the character
// then stays pending: it reads as a backslash, which no grammar step accepts outside a string.
struct Cursor {
    Cursor(const uint8_t* data_, size_t size_, int32_t pos_, int32_t end_, bool utf8_, bool useBool_)
        : data(data_), readableEnd(data_ + size_), pos(pos_), end(end_), utf8(utf8_), useBool(useBool_) {}

    const uint8_t* data;
    const uint8_t* readableEnd; // the end of the caller's whole buffer (beyond the input's end)
    int32_t pos;
    int32_t end;
    bool utf8;
    bool useBool;
    bool pending = false;
    int32_t pendingStart = 0;
    TextScratch scratch; // reused for every string that needs decoding

    bool Empty() const { return !pending && pos >= end; }

    // The next byte; the caller has checked !Empty().
    uint8_t Peek() {
        if (pending) return '\\';
        const uint8_t b = data[pos];
        if (b >= 0x80 && utf8) {
            Translate();
            return '\\';
        }
        return b;
    }

    void Translate() {
        uint32_t cp;
        const int32_t n = ReadUtf8Sequence(data, pos, end, cp);
        pendingStart = pos;
        pos += n;
        pending = true;
    }

    // Moves past a non-ASCII character at pos, validating it (as a translation would); an ASCII
    // byte stays where it is. For the failure offsets of strings.
    void PassNonAscii() {
        if (utf8 && data[pos] >= 0x80) {
            uint32_t cp;
            pos += ReadUtf8Sequence(data, pos, end, cp);
        }
    }

    // A successful read ends before a character it only looked at.
    int32_t Success() const { return pending ? pendingStart : pos; }
    int32_t Failure() const { return -pos; }
};

// Attaches a new node to its parent at once, so a failed read leaves it in the partial tree: a
// pair to its object, a value to its array, a name or then a value to its pair. This is what the
// parents' AppendChild does; the parser does it here without the virtual call, and knows from the
// node's class whether a pair may be getting its name. The node is freed should the parent's
// list fail to grow.
template <class Node> Node* Attach(TJSONAncestor* parent, Node* child) {
    std::unique_ptr<Node> guard(child);
    if constexpr (std::is_same_v<Node, TJSONPair>) {
        TJsonAccess::Members(static_cast<TJSONObject*>(parent)).Add(child);
    } else if (parent->Kind() == TJSONKind::Pair) {
        auto* pair = static_cast<TJSONPair*>(parent);
        if constexpr (std::is_base_of_v<TJSONString, Node>) {
            if (pair->JsonString() == nullptr) {
                TJsonAccess::SetName(pair, child);
                return guard.release();
            }
        }
        TJsonAccess::SetValue(pair, child);
    } else {
        TJsonAccess::Elements(static_cast<TJSONArray*>(parent)).Add(child);
    }
    return guard.release();
}

// Removes, when a read of an object fails, a last member it added that lacks a name or value.
class IncompleteMemberGuard {
public:
    explicit IncompleteMemberGuard(TJSONObject* object)
        : FMembers(TJsonAccess::Members(object)), FFirst(FMembers.Count()) {}
    ~IncompleteMemberGuard() {
        if (FCompleted || FMembers.Count() <= FFirst) return;
        TJSONPair* last = FMembers[FMembers.Count() - 1];
        if (last->JsonString() == nullptr || last->JsonValue() == nullptr) {
            FMembers.Delete(FMembers.Count() - 1);
            delete last;
        }
    }
    void Completed() { FCompleted = true; }

private:
    TJSONPairList& FMembers;
    int32_t FFirst;
    bool FCompleted = false;
};

// The grammar below is written once and builds through one of two builders: the nodes of
// TJSONObject::Parse, attached as they are made (so a failed read leaves the partial tree that
// method documents), or the compact document of ParseJSONValue, appended in document order (a
// failed read leaves nothing). A builder gives the grammar the places values go (Parent), the
// containers being read, and the text of a string to fill.
struct NodeBuilder {
    using Parent = TJSONAncestor*;
    using Object = TJSONObject*;
    using Array = TJSONArray*;
    using MemberGuard = IncompleteMemberGuard;

    TJSONTextBuffer& String(Parent parent) {
        return TJsonAccess::Text(Attach(parent, TJsonAccess::NewEmptyString()));
    }
    void Number(Parent parent, const uint8_t* p, size_t n, const uint8_t* readableEnd) {
        auto* number = Attach(parent, new TJSONNumber());
        TJsonAccess::Text(number).Assign8Within(p, n, readableEnd, true);
    }
    void Literal(Parent parent, TJSONKind kind, bool useBool) {
        switch (kind) {
        case TJSONKind::True:
            Attach<TJSONValue>(parent, useBool ? new TJSONBool(true) : new TJSONTrue());
            break;
        case TJSONKind::False:
            Attach<TJSONValue>(parent, useBool ? new TJSONBool(false) : new TJSONFalse());
            break;
        default: Attach(parent, new TJSONNull()); break;
        }
    }
    Object BeginObject(Parent parent) { return Attach(parent, new TJSONObject()); }
    Parent BeginMember(Object object) { return Attach(object, new TJSONPair()); }
    void EndObject(Object object, uint32_t) { TJsonAccess::Members(object).ShrinkToFit(); }
    Array BeginArray(Parent parent) { return Attach(parent, new TJSONArray()); }
    static Parent ElementParent(Array array) { return array; }
    void EndArray(Array array, uint32_t) { TJsonAccess::Elements(array).ShrinkToFit(); }
};

// The text of a string entry being read, filled as a node's text buffer is.
struct TapeText {
    detail::TJSONDocumentBuilder& doc;
    uint32_t at;
    void Assign8Within(const uint8_t* p, size_t n, const uint8_t* readableEnd) {
        doc.Text8(at, p, n, readableEnd, false);
    }
    void Assign(StringView s) { doc.Text16(at, s.data(), s.size()); }
};

struct TapeBuilder {
    struct Parent {};
    using Object = uint32_t;
    using Array = uint32_t;
    struct MemberGuard {
        explicit MemberGuard(Object) noexcept {}
        void Completed() noexcept {}
    };

    explicit TapeBuilder(size_t inputLength) : doc(inputLength) {}

    static uint8_t KindByte(detail::TJSONEntryKind kind) { return static_cast<uint8_t>(kind); }
    TapeText String(Parent) { return TapeText{doc, doc.Push(KindByte(detail::TJSONEntryKind::String))}; }
    void Number(Parent, const uint8_t* p, size_t n, const uint8_t* readableEnd) {
        doc.Text8(doc.Push(KindByte(detail::TJSONEntryKind::Number)), p, n, readableEnd, true);
    }
    void Literal(Parent, TJSONKind kind, bool useBool) {
        const uint8_t boolClass = useBool ? detail::TJSONEntry::kBoolClass : 0;
        switch (kind) {
        case TJSONKind::True: doc.Push(KindByte(detail::TJSONEntryKind::True) | boolClass); break;
        case TJSONKind::False: doc.Push(KindByte(detail::TJSONEntryKind::False) | boolClass); break;
        default: doc.Push(KindByte(detail::TJSONEntryKind::Null)); break;
        }
    }
    Object BeginObject(Parent) { return doc.Push(KindByte(detail::TJSONEntryKind::Object)); }
    Parent BeginMember(Object) { return {}; }
    void EndObject(Object object, uint32_t count) { doc.Close(object, count); }
    Array BeginArray(Parent) { return doc.Push(KindByte(detail::TJSONEntryKind::Array)); }
    static Parent ElementParent(Array) { return {}; }
    void EndArray(Array array, uint32_t count) { doc.Close(array, count); }

    detail::TJSONDocumentBuilder doc;
};

// Builds nothing: the grammar alone decides, for a text that is only checked. Strings are still
// read whole (escapes, and in UTF-8 mode their characters validated) so that acceptance, failure
// offsets and malformed UTF-8 are exactly those of the other two builders.
struct CheckBuilder {
    struct Parent {};
    struct Object {};
    using Array = Object;
    struct MemberGuard {
        explicit MemberGuard(Object) noexcept {}
        void Completed() noexcept {}
    };
    struct Text {
        void Assign8Within(const uint8_t*, size_t, const uint8_t*) noexcept {}
        void Assign(StringView) noexcept {}
    };

    static Text String(Parent) noexcept { return {}; }
    static void Number(Parent, const uint8_t*, size_t, const uint8_t*) noexcept {}
    static void Literal(Parent, TJSONKind, bool) noexcept {}
    static Object BeginObject(Parent) noexcept { return {}; }
    static Parent BeginMember(Object) noexcept { return {}; }
    static void EndObject(Object, uint32_t) noexcept {}
    static Array BeginArray(Parent) noexcept { return {}; }
    static Parent ElementParent(Array) noexcept { return {}; }
    static void EndArray(Array, uint32_t) noexcept {}
};

inline void SkipJsonWhitespace(Cursor& c) {
    // Most often the next byte is punctuation or a value's first character: nothing to do.
    if (c.pos < c.end && c.data[c.pos] > 0x20 && c.data[c.pos] < 0x80) return;
    if (c.pending) return;
    c.pos = detail::SkipWhitespace(c.data, c.pos, c.end);
    if (c.pos < c.end && c.utf8 && c.data[c.pos] >= 0x80) [[unlikely]]
        c.Translate();
}

template <class B> int32_t ReadJsonValue(Cursor& c, B& out, typename B::Parent parent, int depth);

// ---------------------------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------------------------

// Reads the escape whose backslash is at c.pos into `text` and moves past it. False for a
// malformed escape, with c.pos where a byte-at-a-time reader fails: after the backslash when the
// input ends there, after the 'u' when fewer than four bytes follow it, at the first byte of a \u
// escape that is no hexadecimal digit, or at a byte after the backslash that starts no escape;
// at either of the last two, a non-ASCII character is validated and passed.
bool ReadEscape(Cursor& c, TextScratch& text) {
    if (++c.pos >= c.end) return false;
    const uint8_t e = c.data[c.pos];
    if (const char16_t unit = kSimpleEscape.unit[e]; unit != 0) {
        text.Push(unit);
        ++c.pos;
        return true;
    }
    if (e != 'u') {
        c.PassNonAscii();
        return false;
    }
    ++c.pos;                             // past the 'u'
    if (c.end - c.pos < 4) return false; // fewer than four bytes left
    unsigned unit = 0;
    for (int k = 0; k < 4; ++k, ++c.pos) {
        const int8_t digit = kHex.value[c.data[c.pos]];
        if (digit < 0) {
            c.PassNonAscii();
            return false;
        }
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    text.Push(static_cast<char16_t>(unit));
    return true;
}

// Decodes the string text from the non-ASCII character at c.pos into `text` up to the next '"' or
// '\\' (or the end of the input), and moves there; ASCII characters between non-ASCII ones are
// taken along. Malformed UTF-8 raises at its lead byte, after the characters before it.
void ReadNonAsciiRun(Cursor& c, TextScratch& text) {
    for (;;) {
        char16_t* w = text.Reserve(kDecodeBatch);
        const detail::TDecodedRun run = detail::DecodeStringText(c.data, c.pos, c.end, w, w + kDecodeBatch);
        text.Commit(run.out);
        c.pos = run.pos;
        if (run.stop == detail::TDecodeStop::Closed) return;
        if (run.stop == detail::TDecodeStop::Malformed) RaiseMalformedUtf8(c.data, c.pos, c.end);
    }
}

// The text of a string that needs decoding, collected in the cursor's scratch buffer. It guards
// the read of the string: unless the read completes, its destructor stores what was read so far
// as the string's text (at a syntax error, and when malformed UTF-8 or lack of memory raises), so
// that the member a failed TJSONObject::Parse leaves holds the characters before the fault.
template <class Text> class DecodedText {
public:
    DecodedText(TextScratch& scratch, Text& text) : FScratch(scratch), FText(text) { FScratch.Clear(); }
    ~DecodedText() {
        if (FComplete) return;
        try {
            FText.Assign(FScratch.View());
        } catch (const std::bad_alloc&) {
            // The read has failed already; without memory for the partial text the string keeps
            // the empty text it was made with.
        }
    }
    DecodedText(const DecodedText&) = delete;
    DecodedText& operator=(const DecodedText&) = delete;

    TextScratch& Units() noexcept { return FScratch; }
    // The closing quotation mark was read: the text is complete and stored now.
    void Complete() {
        FText.Assign(FScratch.View());
        FComplete = true;
    }

private:
    TextScratch& FScratch;
    Text& FText;
    bool FComplete = false;
};

// Reads the rest of a string whose plain characters run from c.pos to `stop`, which holds a
// backslash or (in UTF-8 mode) a non-ASCII character, or is the end of the input. Returns the read
// result. Kept out of the common path, whose code stays small.
template <class Text> [[gnu::noinline]] int32_t ReadStringText(Cursor& c, Text& text, int32_t stop) {
    if (stop >= c.end) {
        // Unterminated, a syntax error; the plain characters read are the text.
        text.Assign8Within(c.data + c.pos, static_cast<size_t>(stop - c.pos), c.readableEnd);
        c.pos = stop;
        return c.Failure();
    }
    DecodedText<Text> decoded(c.scratch, text);
    for (;;) {
        decoded.Units().AppendWidened(c.data + c.pos, static_cast<size_t>(stop - c.pos));
        c.pos = stop;
        if (stop >= c.end) return c.Failure(); // the string must be closed before the input ends
        const uint8_t b = c.data[stop];
        if (b == '"') {
            decoded.Complete();
            return ++c.pos;
        }
        if (b == '\\') {
            if (!ReadEscape(c, decoded.Units())) return c.Failure();
        } else {
            ReadNonAsciiRun(c, decoded.Units());
        }
        stop = detail::SkipStringRun(c.data, c.pos, c.end, c.utf8);
    }
}

template <class B> int32_t ReadJsonString(Cursor& c, B& out, typename B::Parent parent) {
    if (c.Peek() != '"') return c.Failure();
    ++c.pos;
    if (c.Empty()) return c.Failure();
    auto&& text = out.String(parent);
    // The common case: plain characters up to the closing quotation mark, copied at once.
    const int32_t stop = detail::SkipStringRun(c.data, c.pos, c.end, c.utf8);
    if (stop < c.end && c.data[stop] == '"') [[likely]] {
        text.Assign8Within(c.data + c.pos, static_cast<size_t>(stop - c.pos), c.readableEnd);
        c.pos = stop + 1;
        return c.pos;
    }
    return ReadStringText(c, text, stop);
}

// ---------------------------------------------------------------------------------------------
// Numbers: the text is every byte accepted, as it stands in the input; nothing is converted.
// ---------------------------------------------------------------------------------------------

// How a number ends.
enum class TNumberEnd : uint8_t {
    Complete,     // a well-formed number
    SyntaxError,  // a byte, or the end of the input, where the grammar needs another
    EndAfterMinus // the input ends right after a leading '-'
};

// Where a number ends and how; its text runs from where the scan began up to `end`.
struct TNumberScan {
    int32_t end;
    TNumberEnd how;
};

// The number grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, read from data[p],
// which is '-' or a digit. Every byte that decides a step is looked at exactly where a
// byte-at-a-time reader looks at it, so the number ends where that reader's would.
// The commonest form, -?[1-9][0-9]*(.[0-9]+)? ending within 32 bytes on a byte that continues no
// number, found from one mask of the digits among those 32 bytes. False for any other form (or
// fewer than 32 bytes left), which the full scan then reads from the start.
inline bool ScanPlainNumber(const uint8_t* data, int32_t p, int32_t end, int32_t& stop) {
#if defined(__SSE2__)
    if (end - p < 32 || detail::ScanLevel() == detail::TScanLevel::Plain) return false;
    const uint8_t* s = data + p;
    const uint64_t digits = detail::Bits(detail::DigitLanes(detail::Load16(s))) |
                            (uint64_t{detail::Bits(detail::DigitLanes(detail::Load16(s + 16)))} << 16);
    const int i = s[0] == '-' ? 1 : 0;
    if (s[i] == '0' || ((digits >> i) & 1) == 0) return false;
    // Bits above the 32 are zero: a run of digits stops at bit 32 at the latest.
    int j = i + __builtin_ctzll(~(digits >> i));
    if (j < 31 && s[j] == '.' && ((digits >> (j + 1)) & 1) != 0)
        j = j + 1 + __builtin_ctzll(~(digits >> (j + 1)));
    if (j >= 32 || s[j] == '.' || s[j] == 'e' || s[j] == 'E') return false;
    stop = p + j;
    return true;
#else
    (void)data, (void)p, (void)end, (void)stop;
    return false;
#endif
}

inline TNumberScan ScanNumber(const uint8_t* data, int32_t p, int32_t end) {
    if (int32_t stop; ScanPlainNumber(data, p, end, stop)) [[likely]]
        return {stop, TNumberEnd::Complete};
    if (data[p] == '-') {
        if (++p == end) return {p, TNumberEnd::EndAfterMinus};
        if (!IsDigit(data[p])) return {p, TNumberEnd::SyntaxError};
    }
    if (data[p] == '0') {
        if (++p < end && IsDigit(data[p])) return {p, TNumberEnd::SyntaxError}; // no leading zeros
    } else {
        p = detail::SkipDigits(data, p + 1, end);
    }
    if (p < end && data[p] == '.') {
        if (++p == end || !IsDigit(data[p])) return {p, TNumberEnd::SyntaxError};
        p = detail::SkipDigits(data, p + 1, end);
    }
    if (p < end && (data[p] == 'e' || data[p] == 'E')) {
        if (++p < end && (data[p] == '+' || data[p] == '-')) ++p;
        if (p == end || !IsDigit(data[p])) return {p, TNumberEnd::SyntaxError};
        p = detail::SkipDigits(data, p + 1, end);
    }
    return {p, TNumberEnd::Complete};
}

// The read result of a number that did not end plainly: at a syntax error, at the end of the
// input after a minus sign, or before a non-ASCII character, which a byte-at-a-time reader has
// translated by then (so it is translated here, after the number's text is stored: malformed
// UTF-8 raises with the number holding the characters before it).
[[gnu::noinline]] int32_t UnusualNumberEnd(Cursor& c, TNumberEnd how) {
    if (how == TNumberEnd::EndAfterMinus)
        // -1, not the negated offset: the byte-at-a-time reader answers so for input that ends
        // right after the minus sign, and TJSONObject::Parse hands it on unchanged (JsonParser.h).
        return -1;
    if (c.pos < c.end && c.utf8 && c.data[c.pos] >= 0x80) c.Translate();
    return how == TNumberEnd::Complete ? c.Success() : c.Failure();
}

template <class B> int32_t ReadJsonNumber(Cursor& c, B& out, typename B::Parent parent) {
    const TNumberScan scan = ScanNumber(c.data, c.pos, c.end);
    out.Number(parent, c.data + c.pos, static_cast<size_t>(scan.end - c.pos), c.readableEnd);
    c.pos = scan.end;
    if (scan.how == TNumberEnd::Complete && (c.pos >= c.end || c.data[c.pos] < 0x80)) [[likely]]
        return c.pos;
    return UnusualNumberEnd(c, scan.how);
}

// ---------------------------------------------------------------------------------------------
// Literals, values, objects, members, arrays
// ---------------------------------------------------------------------------------------------

// A literal: all its letters must be in the input (the look-ahead the grammar asks for), then
// the letters after the first must follow in order. False at the first that fails.
bool ReadLiteral(Cursor& c, const char* rest, int32_t restLength) {
    if (c.end - c.pos <= restLength) return false;
    ++c.pos;
    for (; *rest != '\0'; ++rest) {
        if (c.Peek() != static_cast<uint8_t>(*rest)) return false;
        ++c.pos;
    }
    return true;
}

template <class B> int32_t ReadJsonObject(B& out, typename B::Object target, Cursor& c, int depth);
template <class B> int32_t ReadJsonArray(Cursor& c, B& out, typename B::Parent parent, int depth);

template <class B> int32_t ReadJsonValue(Cursor& c, B& out, typename B::Parent parent, int depth) {
    const int32_t start = c.pos;
    if (c.Empty()) return -start;
    switch (c.Peek()) {
    case '"': return ReadJsonString(c, out, parent);
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': return ReadJsonNumber(c, out, parent);
    case '[':
        if (depth >= kMaxJsonDepth) return -start;
        return ReadJsonArray(c, out, parent, depth + 1);
    case '{': {
        if (depth >= kMaxJsonDepth) return -start;
        const auto object = out.BeginObject(parent);
        return ReadJsonObject(out, object, c, depth + 1);
    }
    case 't':
        if (!ReadLiteral(c, "rue", 3)) return -start;
        out.Literal(parent, TJSONKind::True, c.useBool);
        return c.pos;
    case 'f':
        if (!ReadLiteral(c, "alse", 4)) return -start;
        out.Literal(parent, TJSONKind::False, c.useBool);
        return c.pos;
    case 'n':
        if (!ReadLiteral(c, "ull", 3)) return -start;
        out.Literal(parent, TJSONKind::Null, c.useBool);
        return c.pos;
    default: return -start;
    }
}

// ReadJsonValue, with the commonest values of containers (strings and numbers) read without the
// call through it: the same steps, as a plain byte at c.pos reads the same through Peek.
template <class B> inline int32_t ReadJsonChild(Cursor& c, B& out, typename B::Parent parent, int depth) {
    if (!c.pending && c.pos < c.end) {
        const uint8_t b = c.data[c.pos];
        if (b == '"') return ReadJsonString(c, out, parent);
        if (b == '-' || IsDigit(b)) return ReadJsonNumber(c, out, parent);
    }
    return ReadJsonValue(c, out, parent, depth);
}

// Consumes a closing bracket and the whitespace after it; the read result of the container.
inline int32_t CloseContainer(Cursor& c) {
    ++c.pos;
    SkipJsonWhitespace(c);
    return c.Success();
}

template <class B> int32_t ReadJsonMember(Cursor& c, B& out, typename B::Object object, int depth) {
    const auto pair = out.BeginMember(object);
    const int32_t r = ReadJsonString(c, out, pair);
    if (r <= 0) return r;
    SkipJsonWhitespace(c);
    if (c.Empty() || c.Peek() != ':') return c.Failure();
    ++c.pos;
    SkipJsonWhitespace(c);
    return ReadJsonChild(c, out, pair, depth);
}

template <class B> int32_t ReadJsonObject(B& out, typename B::Object target, Cursor& c, int depth) {
    SkipJsonWhitespace(c);
    if (c.Empty() || c.Peek() != '{') return c.Failure();
    ++c.pos;
    SkipJsonWhitespace(c);
    if (c.Empty()) return c.Failure();
    if (c.Peek() == '}') {
        out.EndObject(target, 0);
        return CloseContainer(c);
    }
    typename B::MemberGuard guard(target);
    uint32_t count = 0;
    for (;;) {
        const int32_t r = ReadJsonMember(c, out, target, depth);
        if (r <= 0) return r;
        ++count;
        SkipJsonWhitespace(c);
        if (c.Empty()) return c.Failure();
        const uint8_t b = c.Peek();
        if (b == ',') {
            ++c.pos;
            SkipJsonWhitespace(c);
            if (c.Empty() || c.Peek() == '}') return c.Failure(); // no comma before the brace
        } else if (b == '}') {
            guard.Completed();
            out.EndObject(target, count);
            return CloseContainer(c);
        } else {
            return c.Failure();
        }
    }
}

template <class B> int32_t ReadJsonArray(Cursor& c, B& out, typename B::Parent parent, int depth) {
    SkipJsonWhitespace(c);
    if (c.Empty() || c.Peek() != '[') return c.Failure();
    ++c.pos;
    const auto array = out.BeginArray(parent);
    SkipJsonWhitespace(c);
    if (!c.Empty() && c.Peek() == ']') {
        out.EndArray(array, 0);
        return CloseContainer(c);
    }
    uint32_t count = 0;
    for (;;) {
        SkipJsonWhitespace(c);
        const int32_t r = ReadJsonChild(c, out, B::ElementParent(array), depth);
        if (r <= 0) return r;
        ++count;
        SkipJsonWhitespace(c);
        if (c.Empty()) return c.Failure();
        const uint8_t b = c.Peek();
        if (b == ',') {
            ++c.pos;
        } else if (b == ']') {
            out.EndArray(array, count);
            return CloseContainer(c);
        } else {
            return c.Failure();
        }
    }
}

void SkipByteOrderMark(Cursor& c) {
    if (c.end - c.pos > 3 && c.data[c.pos] == 0xEF && c.data[c.pos + 1] == 0xBB && c.data[c.pos + 2] == 0xBF)
        c.pos += 3;
}

// Reads one root value through `b` from where the cursor stands (after the byte order mark and
// the whitespace before it). False for any syntax error or leftover byte.
template <class B> bool ReadRoot(Cursor& c, B& b) {
    if (ReadJsonValue(c, b, {}, 0) <= 0) return false;
    SkipJsonWhitespace(c);
    return c.Empty();
}

bool InsideData(size_t size, int32_t offset, int32_t end) {
    return offset >= 0 && end >= offset && static_cast<size_t>(end) <= size;
}

// Reads one root value from data[offset, end). Nil for any syntax error or leftover byte.
TJSONValue* ParseRoot(const uint8_t* data, size_t size, int32_t offset, int32_t end, bool utf8,
                      bool useBool) {
    if (!InsideData(size, offset, end)) return nullptr;
    Cursor c{data, size, offset, end, utf8, useBool};
    if (utf8) SkipByteOrderMark(c);
    SkipJsonWhitespace(c);
    TapeBuilder b(c.pos < end ? static_cast<size_t>(end - c.pos) : 0); // freed on every path giving nil
    if (!ReadRoot(c, b)) return nullptr;
    detail::TJSONDocumentRef doc = b.doc.Finish();
    return detail::MakeValueNode(*doc, 0);
}

// ParseRoot's verdict, with nothing built.
bool CheckRoot(const uint8_t* data, size_t size, int32_t offset, int32_t end, bool utf8) {
    if (!InsideData(size, offset, end)) return false;
    Cursor c{data, size, offset, end, utf8, false};
    if (utf8) SkipByteOrderMark(c);
    SkipJsonWhitespace(c);
    CheckBuilder b;
    return ReadRoot(c, b);
}

// The end index of the whole of Data; -1, which reads nothing, for Data beyond 32-bit offsets.
int32_t WholeLength(size_t size) { return size > INT32_MAX ? -1 : static_cast<int32_t>(size); }

} // namespace

// =============================================================================================
// Entry points
// =============================================================================================
TJSONValue* TJSONObject::ParseJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength,
                                        TJSONParseOptions Options) {
    return ParseRoot(Data.data(), Data.size(), Offset, ALength, Options.Contains(IsUTF8),
                     Options.Contains(UseBool));
}

TJSONValue* TJSONObject::ParseJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength, bool IsUTF8_) {
    return ParseRoot(Data.data(), Data.size(), Offset, ALength, IsUTF8_, false);
}

TJSONValue* TJSONObject::ParseJSONValue(const TBytes& Data, int32_t Offset, TJSONParseOptions Options) {
    return ParseJSONValue(Data, Offset, WholeLength(Data.size()), Options);
}

TJSONValue* TJSONObject::ParseJSONValue(const TBytes& Data, int32_t Offset, bool IsUTF8_) {
    return ParseRoot(Data.data(), Data.size(), Offset, WholeLength(Data.size()), IsUTF8_, false);
}

TJSONValue* TJSONObject::ParseJSONValue(const String& Data, bool UseBool_) {
    const std::string bytes = rtl::Utf8Encode(Data);
    return ParseJSONValue(bytes, UseBool_);
}

TJSONValue* TJSONObject::ParseJSONValue(const std::string& Data, bool UseBool_) {
    const auto* p = reinterpret_cast<const uint8_t*>(Data.data());
    return ParseRoot(p, Data.size(), 0, WholeLength(Data.size()), true, UseBool_);
}

bool TJSONObject::IsJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength,
                              TJSONParseOptions Options) {
    return CheckRoot(Data.data(), Data.size(), Offset, ALength, Options.Contains(IsUTF8));
}

TJSONValue* TJSONObject::ParseJSONValueUTF8(const TBytes& Data, int32_t Offset, int32_t ACount) {
    return ParseRoot(Data.data(), Data.size(), Offset, ACount, true, false);
}

TJSONValue* TJSONObject::ParseJSONValueUTF8(const TBytes& Data, int32_t Offset) {
    return ParseRoot(Data.data(), Data.size(), Offset, WholeLength(Data.size()), true, false);
}

int32_t TJSONObject::Parse(const TBytes& Data, int32_t Pos, int32_t Count, bool UseBool_) {
    if (Data.empty() || Pos < 0 || Count <= Pos || static_cast<size_t>(Count) > Data.size()) return -1;
    Cursor c{Data.data(), Data.size(), Pos, Count, true, UseBool_};
    SkipByteOrderMark(c);
    NodeBuilder b;
    return ReadJsonObject(b, this, c, 1);
}

int32_t TJSONObject::Parse(const TBytes& Data, int32_t Pos, bool UseBool_) {
    const int32_t count = WholeLength(Data.size());
    const int32_t r = Parse(Data, Pos, count, UseBool_);
    if (r == count) return count;
    if (r < 0) return r;
    return -r; // the object ended before the end of Data
}

int32_t TJSONObject::HexToDecimal(uint8_t Value) noexcept {
    return kHex.value[Value] < 0 ? 0 : kHex.value[Value];
}

} // namespace json
