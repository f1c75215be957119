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

#include "json/JsonAccess.h"
#include "json/JsonMessages.h"
#include "rtl/Format.h"
#include "rtl/Utf8.h"

#include <climits>
#include <memory>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json {

using detail::TJsonAccess;

// =============================================================================================
// UTF-8 sequences
// =============================================================================================
namespace detail {

int32_t ReadUtf8Sequence(const uint8_t* data, int32_t p, int32_t range, uint32_t& codePoint) {
    const uint8_t b = data[p];
    int32_t n;
    uint8_t lo = 0x80, hi = 0xBF; // the range allowed for the byte after the lead
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0; // overlong below U+0800
        if (b == 0xED) hi = 0x9F; // surrogates D800-DFFF
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90; // overlong below U+10000
        if (b == 0xF4) hi = 0x8F; // above U+10FFFF
    } else {
        throw EJSONException(rtl::Format(SUTF8InvalidHeaderByte, {p}));
    }
    if (n > range - p) throw EJSONException(rtl::Format(SUTF8Start, {p})); // p + n - 1 not below range
    uint32_t cp = b & (0x7F >> n);
    for (int32_t k = 1; k < n; ++k) {
        const uint8_t c = data[p + k];
        if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
            throw EJSONException(rtl::Format(SUTF8UnexpectedByte, {n, p + k}));
        cp = (cp << 6) | (c & 0x3F);
    }
    codePoint = cp;
    return n;
}

} // namespace detail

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
    // Translate the character into the ASCII text of its escape.
    uint32_t cp;
    const int32_t range =
        static_cast<uint64_t>(FRange) < FData.size() ? FRange : static_cast<int32_t>(FData.size());
    const int32_t n = detail::ReadUtf8Sequence(FData.data(), FOffset, range, cp);
    auto put = [this](int at, uint32_t unit) {
        FUtf8data[at] = '\\';
        FUtf8data[at + 1] = 'u';
        for (int k = 0; k < 4; ++k) FUtf8data[at + 2 + k] = TJSONString::Hex((unit >> (12 - 4 * k)) & 15);
    };
    if (cp < 0x10000) {
        put(0, cp);
        FUtf8length = 6;
    } else {
        const uint32_t v = cp - 0x10000;
        put(0, 0xD800 + (v >> 10));
        put(6, 0xDC00 + (v & 0x3FF));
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

inline bool IsDigit(uint8_t b) { return static_cast<uint8_t>(b - '0') < 10; }
struct WhitespaceTable {
    bool is[256];
    constexpr WhitespaceTable() : is() { is[0x20] = is[0x0A] = is[0x0D] = is[0x09] = true; }
};
constexpr WhitespaceTable kWhitespace;

inline bool IsJsonWhitespace(uint8_t b) { return kWhitespace.is[b]; }

// A growing buffer of UTF-16 units for the strings that need decoding, reused from one string
// to the next during a parse.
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
        const int32_t n = detail::ReadUtf8Sequence(data, pos, end, cp);
        pendingStart = pos;
        pos += n;
        pending = true;
    }

    // A successful read ends before a character it only looked at.
    int32_t Success() const { return pending ? pendingStart : pos; }
    int32_t Failure() const { return -pos; }
};

// Attaches a new node to its parent at once, so a failed read leaves it in the partial tree:
// a pair to its object, a value to its array, a name or then a value to its pair.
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

// The offset of the first byte at or after pos that is not JSON whitespace (or end).
inline int32_t SkipWhitespaceBytes(const uint8_t* data, int32_t pos, int32_t end) {
    while (pos < end && IsJsonWhitespace(data[pos])) {
        ++pos;
#if defined(__SSE2__)
        // Indented text has long runs of blanks: look at 16 bytes at a time once a run began.
        // Why this is safe: each load lies within [pos, end).
        while (end - pos >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
            const __m128i ws = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
            const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ws)) & 0xFFFFu;
            if (other != 0) return pos + static_cast<int32_t>(__builtin_ctz(other));
            pos += 16;
        }
#endif
    }
    return pos;
}

inline void SkipJsonWhitespace(Cursor& c) {
    // Most often the next byte is punctuation or a value's first character: nothing to do.
    if (c.pos < c.end && c.data[c.pos] > 0x20 && c.data[c.pos] < 0x80) return;
    if (c.pending) return;
    c.pos = SkipWhitespaceBytes(c.data, c.pos, c.end);
    if (c.pos < c.end && c.utf8 && c.data[c.pos] >= 0x80) [[unlikely]]
        c.Translate();
}

int32_t ReadJsonValue(Cursor& c, TJSONAncestor* parent, int depth);

// ---------------------------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------------------------

// Offset of the first byte at or after pos that ends a plain run: '"', '\\', or (in UTF-8 mode)
// a byte from 0x80 up; `end` when there is none.
inline int32_t ScanPlainRun(const uint8_t* data, int32_t pos, int32_t end, bool utf8) {
#if defined(__SSE2__)
    // Why this is safe: every 16-byte load lies within [pos, end), which is inside the input.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - pos >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
        if (utf8) mask |= _mm_movemask_epi8(v);
        if (mask != 0) return pos + __builtin_ctz(static_cast<unsigned>(mask));
        pos += 16;
    }
#endif
    for (; pos < end; ++pos) {
        const uint8_t b = data[pos];
        if (b == '"' || b == '\\' || (utf8 && b >= 0x80)) return pos;
    }
    return end;
}

// Decodes the UTF-8 character at data[p] (p below end) into w; returns its length in bytes and
// sets `units` to 1 or 2. Common two- and three-byte characters are decoded here; the others,
// and every malformed sequence (which raises), go through the full reader.
inline int32_t DecodeCharacter(const uint8_t* data, int32_t p, int32_t end, char16_t* w, int& units) {
    const uint8_t b = data[p];
    if (b >= 0xC2 && b <= 0xDF && end - p > 1 && (data[p + 1] & 0xC0) == 0x80) {
        w[0] = static_cast<char16_t>(((b & 0x1F) << 6) | (data[p + 1] & 0x3F));
        units = 1;
        return 2;
    }
    if (b >= 0xE1 && b <= 0xEF && b != 0xED && end - p > 2 && (data[p + 1] & 0xC0) == 0x80 &&
        (data[p + 2] & 0xC0) == 0x80) {
        w[0] = static_cast<char16_t>(((b & 0x0F) << 12) | ((data[p + 1] & 0x3F) << 6) | (data[p + 2] & 0x3F));
        units = 1;
        return 3;
    }
    uint32_t cp;
    const int32_t n = detail::ReadUtf8Sequence(data, p, end, cp);
    if (cp < 0x10000) {
        w[0] = static_cast<char16_t>(cp);
        units = 1;
    } else {
        cp -= 0x10000;
        w[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
        w[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        units = 2;
    }
    return n;
}

// Reads the text of a string after its opening quote into `text`. Returns the read result.
int32_t ReadStringText(Cursor& c, TJSONTextBuffer& text) {
    const uint8_t* data = c.data;
    int32_t runStart = c.pos;
    bool decoding = false; // the text is being collected in c.scratch

    // Stores what was read so far (also when a failure or an exception ends the string). The run
    // is taken into the scratch text once, so that calling it again stores the same text.
    auto finish = [&](int32_t runEnd) {
        if (!decoding) {
            text.Assign8(data + runStart, static_cast<size_t>(runEnd - runStart));
        } else {
            c.scratch.AppendWidened(data + runStart, static_cast<size_t>(runEnd - runStart));
            runStart = runEnd;
            text.Assign(c.scratch.View());
        }
    };
    auto startDecoding = [&](int32_t runEnd) {
        if (!decoding) {
            decoding = true;
            c.scratch.Clear();
        }
        c.scratch.AppendWidened(data + runStart, static_cast<size_t>(runEnd - runStart));
    };

    try {
        for (;;) {
            const int32_t p = ScanPlainRun(data, c.pos, c.end, c.utf8);
            if (p >= c.end) {
                // Unterminated: the string must be closed before the input ends.
                c.pos = c.end;
                finish(c.end);
                return c.Failure();
            }
            const uint8_t b = data[p];
            if (b == '"') {
                finish(p);
                c.pos = p + 1;
                return c.pos;
            }
            startDecoding(p);
            if (b == '\\') {
                c.pos = p + 1;
                runStart = c.pos;
                if (c.pos >= c.end) {
                    finish(c.pos);
                    return c.Failure();
                }
                const uint8_t e = data[c.pos];
                char16_t unit;
                switch (e) {
                case '"': unit = u'"'; break;
                case '/': unit = u'/'; break;
                case '\\': unit = u'\\'; break;
                case 'b': unit = u'\b'; break;
                case 'f': unit = u'\f'; break;
                case 'n': unit = u'\n'; break;
                case 'r': unit = u'\r'; break;
                case 't': unit = u'\t'; break;
                case 'u': {
                    ++c.pos;
                    if (c.end - c.pos <= 3) { // fewer than four bytes left
                        runStart = c.pos;
                        finish(c.pos);
                        return c.Failure();
                    }
                    unsigned v = 0;
                    for (int k = 0; k < 4; ++k) {
                        const uint8_t d = data[c.pos + k];
                        if (kHex.value[d] < 0) {
                            // Not four hexadecimal digits: a syntax error at the offending byte
                            // (past it when it is a non-ASCII character, which is validated).
                            c.pos += k;
                            runStart = c.pos;
                            finish(c.pos);
                            if (c.utf8 && d >= 0x80) {
                                uint32_t cp;
                                c.pos += detail::ReadUtf8Sequence(data, c.pos, c.end, cp);
                            }
                            return c.Failure();
                        }
                        v = v * 16 + static_cast<unsigned>(kHex.value[d]);
                    }
                    c.pos += 3; // the last digit is consumed below
                    unit = static_cast<char16_t>(v);
                    break;
                }
                default:
                    // Any other character after a backslash; a non-ASCII one is validated first.
                    finish(c.pos);
                    if (c.utf8 && e >= 0x80) {
                        uint32_t cp;
                        c.pos += detail::ReadUtf8Sequence(data, c.pos, c.end, cp);
                    }
                    return c.Failure();
                }
                c.scratch.Push(unit);
                ++c.pos;
                runStart = c.pos;
            } else {
                // A run of non-ASCII characters in UTF-8 mode: each one code unit or a pair.
                c.pos = p;
                runStart = p;
                do {
                    // Up to 15 characters per check of the room (each gives at most two units).
                    char16_t* w = c.scratch.Reserve(32);
                    char16_t* const batchEnd = w + 30;
                    try {
                        do {
                            int units;
                            c.pos += DecodeCharacter(data, c.pos, c.end, w, units);
                            w += units;
                        } while (w < batchEnd && c.pos < c.end && data[c.pos] >= 0x80);
                    } catch (...) {
                        c.scratch.Commit(w); // keep the characters decoded before the bad one
                        runStart = c.pos;
                        throw;
                    }
                    c.scratch.Commit(w);
                    runStart = c.pos;
                } while (c.pos < c.end && data[c.pos] >= 0x80);
            }
        }
    } catch (...) {
        finish(runStart);
        throw;
    }
}

int32_t ReadJsonString(Cursor& c, TJSONAncestor* parent) {
    if (c.Peek() != '"') return c.Failure();
    ++c.pos;
    if (c.Empty()) return c.Failure();
    auto* s = Attach(parent, TJsonAccess::NewEmptyString());
    // The common case: plain characters up to the closing quotation mark, copied at once.
    const int32_t close = ScanPlainRun(c.data, c.pos, c.end, c.utf8);
    if (close < c.end && c.data[close] == '"') {
        TJsonAccess::Text(s).Assign8Within(c.data + c.pos, static_cast<size_t>(close - c.pos), c.readableEnd);
        c.pos = close + 1;
        return c.pos;
    }
    return ReadStringText(c, TJsonAccess::Text(s));
}

// The offset of the first byte at or after pos that is not a decimal digit (or end).
inline int32_t DigitRun(const uint8_t* data, int32_t pos, int32_t end) {
#if defined(__SSE2__)
    // Why this is safe: each load lies within [pos, end).
    while (end - pos >= 16) {
        const __m128i d =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos)), _mm_set1_epi8('0'));
        const __m128i digit =
            _mm_and_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(-1)), _mm_cmplt_epi8(d, _mm_set1_epi8(10)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFFu;
        if (other != 0) return pos + static_cast<int32_t>(__builtin_ctz(other));
        pos += 16;
    }
#endif
    while (pos < end && IsDigit(data[pos])) ++pos;
    return pos;
}

// ---------------------------------------------------------------------------------------------
// Numbers: the text is every byte accepted, as it stands in the input; nothing is converted.
// ---------------------------------------------------------------------------------------------
int32_t ReadNumberText(Cursor& c, TJSONNumber* number) {
    const uint8_t* data = c.data;
    const int32_t start = c.pos;
    // After a non-ASCII character was looked at, pos is past it and the text ends before it.
    auto done = [&](int32_t r) {
        const int32_t textEnd = c.pending ? c.pendingStart : c.pos;
        TJsonAccess::Text(number).Assign8Within(data + start, static_cast<size_t>(textEnd - start),
                                                c.readableEnd, true);
        return r;
    };
    auto ended = [&] { return c.pos >= c.end; };
    auto digitRun = [&] { c.pos = DigitRun(data, c.pos, c.end); };

    if (data[c.pos] == '-') {
        ++c.pos;
        if (ended()) return done(-1);
        if (!IsDigit(c.Peek())) return done(c.Failure());
    }
    if (data[c.pos] == '0') {
        ++c.pos;
        if (ended()) return done(c.pos);
        if (IsDigit(c.Peek())) return done(c.Failure()); // no leading zeros
    } else {
        digitRun();
        if (ended()) return done(c.pos);
    }
    // Fraction and exponent digit runs: at least one digit; the input may end right after one.
    auto fractionOrExponentDigits = [&]() -> bool {
        // The exponent's sign position looked at a non-ASCII character: it reads as a backslash,
        // so no digit follows (the bytes after the character are not this number's).
        if (c.pending) return false;
        const int32_t first = c.pos;
        digitRun();
        if (c.pos == first) {
            c.Peek();
            return false;
        }
        return true;
    };
    auto exponent = [&]() -> int32_t {
        ++c.pos;
        if (ended()) return done(c.Failure());
        const uint8_t sign = c.Peek();
        if (sign == '+' || sign == '-') {
            ++c.pos;
            if (ended()) return done(c.Failure());
        }
        if (!fractionOrExponentDigits()) return done(c.Failure());
        if (ended()) return done(c.pos);
        c.Peek();
        return done(c.Success());
    };

    uint8_t b = c.Peek();
    if (b == '.') {
        ++c.pos;
        if (ended()) return done(c.Failure());
        if (!fractionOrExponentDigits()) return done(c.Failure());
        if (ended()) return done(c.pos);
        b = c.Peek();
        if (b == 'e' || b == 'E') return exponent();
        return done(c.Success());
    }
    if (b == 'e' || b == 'E') return exponent();
    return done(c.Success());
}

// The end of a complete, well-formed number starting at p, followed by the end of the input or
// an ASCII byte (one that needs no translation); -1 for anything else, which the step by step
// reader above handles with its exact results.
inline int32_t ScanPlainNumber(const uint8_t* data, int32_t p, int32_t end, bool utf8) {
    if (data[p] == '-' && ++p >= end) return -1;
    if (data[p] == '0') {
        ++p;
    } else {
        if (!IsDigit(data[p])) return -1;
        p = DigitRun(data, p + 1, end);
    }
    if (p < end && data[p] == '.') {
        const int32_t first = ++p;
        p = DigitRun(data, p, end);
        if (p == first) return -1;
    }
    if (p < end && (data[p] == 'e' || data[p] == 'E')) {
        if (++p < end && (data[p] == '+' || data[p] == '-')) ++p;
        const int32_t first = p;
        p = DigitRun(data, p, end);
        if (p == first) return -1;
    }
    if (p < end && (IsDigit(data[p]) || (utf8 && data[p] >= 0x80)))
        return -1; // "01", or a character to translate
    return p;
}

int32_t ReadJsonNumber(Cursor& c, TJSONAncestor* parent) {
    auto* number = Attach(parent, new TJSONNumber());
    const int32_t start = c.pos;
    // The common case in one pass; anything unusual is read step by step.
    if (!c.pending) {
        const int32_t end = ScanPlainNumber(c.data, start, c.end, c.utf8);
        if (end > 0) {
            TJsonAccess::Text(number).Assign8Within(c.data + start, static_cast<size_t>(end - start),
                                                    c.readableEnd, true);
            c.pos = end;
            return end;
        }
    }
    try {
        return ReadNumberText(c, number);
    } catch (...) {
        // Malformed UTF-8 after the number: it keeps the characters read before.
        TJsonAccess::Text(number).Assign8(c.data + start, static_cast<size_t>(c.pos - start));
        throw;
    }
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

int32_t ReadJsonObject(TJSONObject* target, Cursor& c, int depth);
int32_t ReadJsonArray(Cursor& c, TJSONAncestor* parent, int depth);

int32_t ReadJsonValue(Cursor& c, TJSONAncestor* parent, int depth) {
    const int32_t start = c.pos;
    if (c.Empty()) return -start;
    switch (c.Peek()) {
    case '"': return ReadJsonString(c, parent);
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
    case '9': return ReadJsonNumber(c, parent);
    case '[':
        if (depth >= kMaxJsonDepth) return -start;
        return ReadJsonArray(c, parent, depth + 1);
    case '{': {
        if (depth >= kMaxJsonDepth) return -start;
        auto* object = Attach(parent, new TJSONObject());
        return ReadJsonObject(object, c, depth + 1);
    }
    case 't':
        if (!ReadLiteral(c, "rue", 3)) return -start;
        Attach<TJSONValue>(parent, c.useBool ? new TJSONBool(true) : new TJSONTrue());
        return c.pos;
    case 'f':
        if (!ReadLiteral(c, "alse", 4)) return -start;
        Attach<TJSONValue>(parent, c.useBool ? new TJSONBool(false) : new TJSONFalse());
        return c.pos;
    case 'n':
        if (!ReadLiteral(c, "ull", 3)) return -start;
        Attach(parent, new TJSONNull());
        return c.pos;
    default: return -start;
    }
}

// Consumes a closing bracket and the whitespace after it; the read result of the container.
inline int32_t CloseContainer(Cursor& c) {
    ++c.pos;
    SkipJsonWhitespace(c);
    return c.Success();
}

int32_t ReadJsonMember(Cursor& c, TJSONObject* object, int depth) {
    auto* pair = Attach(object, new TJSONPair());
    const int32_t r = ReadJsonString(c, pair);
    if (r <= 0) return r;
    SkipJsonWhitespace(c);
    if (c.Empty() || c.Peek() != ':') return c.Failure();
    ++c.pos;
    SkipJsonWhitespace(c);
    return ReadJsonValue(c, pair, depth);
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

int32_t ReadJsonObject(TJSONObject* target, Cursor& c, int depth) {
    SkipJsonWhitespace(c);
    if (c.Empty() || c.Peek() != '{') return c.Failure();
    ++c.pos;
    SkipJsonWhitespace(c);
    if (c.Empty()) return c.Failure();
    if (c.Peek() == '}') {
        return CloseContainer(c);
    }
    IncompleteMemberGuard guard(target);
    for (;;) {
        const int32_t r = ReadJsonMember(c, target, depth);
        if (r <= 0) return r;
        SkipJsonWhitespace(c);
        if (c.Empty()) return c.Failure();
        const uint8_t b = c.Peek();
        if (b == ',') {
            ++c.pos;
            SkipJsonWhitespace(c);
            if (c.Empty() || c.Peek() == '}') return c.Failure(); // no comma before the brace
        } else if (b == '}') {
            guard.Completed();
            TJsonAccess::Members(target).ShrinkToFit();
            return CloseContainer(c);
        } else {
            return c.Failure();
        }
    }
}

int32_t ReadJsonArray(Cursor& c, TJSONAncestor* parent, int depth) {
    SkipJsonWhitespace(c);
    if (c.Empty() || c.Peek() != '[') return c.Failure();
    ++c.pos;
    auto* array = Attach(parent, new TJSONArray());
    SkipJsonWhitespace(c);
    if (!c.Empty() && c.Peek() == ']') {
        return CloseContainer(c);
    }
    for (;;) {
        SkipJsonWhitespace(c);
        const int32_t r = ReadJsonValue(c, array, depth);
        if (r <= 0) return r;
        SkipJsonWhitespace(c);
        if (c.Empty()) return c.Failure();
        const uint8_t b = c.Peek();
        if (b == ',') {
            ++c.pos;
        } else if (b == ']') {
            TJsonAccess::Elements(array).ShrinkToFit();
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

// Reads one root value from data[offset, end). Nil for any syntax error or leftover byte.
TJSONValue* ParseRoot(const uint8_t* data, size_t size, int32_t offset, int32_t end, bool utf8,
                      bool useBool) {
    if (offset < 0 || end < offset || static_cast<size_t>(end) > size) return nullptr;
    TJSONArray holder; // destroyed on every path, with whatever partial tree it still holds
    Cursor c{data, size, offset, end, utf8, useBool};
    if (utf8) SkipByteOrderMark(c);
    SkipJsonWhitespace(c);
    if (ReadJsonValue(c, &holder, 0) <= 0) return nullptr;
    SkipJsonWhitespace(c);
    if (!c.Empty()) return nullptr;
    return TJsonAccess::TakeFirst(&holder);
}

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
    return ReadJsonObject(this, c, 1);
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
