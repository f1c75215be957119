// The parser against a plain reference: the grammar read one byte at a time through a cursor of
// its own (its UTF-8 decoding and hex digits included), each grammar step written out plainly,
// with this library's choices for the cases the grammar leaves open (see JsonParser.h): depth
// limit, \u needing hexadecimal digits, no backslash before a non-ASCII character, whitespace
// after any root, no success ending on a character only looked at, incomplete members removed
// after a failed Parse.
//
// Both readers run on a table of tricky inputs, on every prefix and every one-byte edit of a few
// documents, and on randomly built and mutated documents. They must agree on everything a caller
// sees: the tree or nil (classes and texts), the read results of Parse, the members a failed Parse
// leaves, and the messages of UTF-8 errors. The library's public byte reader, TJSONByteReader,
// must give the same bytes as the reference cursor. On the same inputs the located diagnosis must
// refuse exactly what they refuse, at the offset where the reference fails (JsonParseError.cpp
// names the two places where it points at the first byte it cannot accept instead).
#include "json/JsonParseError.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace json;

namespace {

// ---------------------------------------------------------------------------------------------
// The reference reader
// ---------------------------------------------------------------------------------------------

// The reference's own byte cursor, written from RFC 3629 (which byte sequences are UTF-8) and
// RFC 8259 (a character as the text of its \u escape, a character beyond U+FFFF as the escapes
// of its UTF-16 surrogate pair, a byte order mark that a reader may skip), with the library's
// documented choices (JsonParser.h): the mark is skipped only when a byte follows it, and the
// error names what is wrong first: the lead byte, then the sequence cut short, then the first
// byte that may not follow. In UTF-8 mode a multi-byte character is presented as the ASCII text
// of its escape, so the grammar sees only ASCII. Nothing here is the library's decoder.
class RefCursor {
public:
    RefCursor(const TBytes& data, int32_t offset, int32_t range, bool utf8)
        : FData(data), FOffset(offset), FRange(range), FUtf8(utf8) {
        const int64_t at = offset;
        if (utf8 && at >= 0 && at + 3 < range && static_cast<size_t>(at) + 3 <= data.size() &&
            data[static_cast<size_t>(at)] == 0xEF && data[static_cast<size_t>(at) + 1] == 0xBB &&
            data[static_cast<size_t>(at) + 2] == 0xBF)
            FOffset += 3;
    }

    uint8_t Peek() {
        if (Pending()) return FEscape[FEscapeAt];
        if (FOffset < 0 || FOffset >= FRange || static_cast<size_t>(FOffset) >= FData.size()) return 0;
        const uint8_t b = FData[static_cast<size_t>(FOffset)];
        if (!FUtf8 || b < 0x80) return b;
        const int32_t start = FOffset;
        const uint32_t c = DecodeCharacter();
        FEscape.clear();
        FEscapeAt = 0;
        if (c < 0x10000) {
            PutEscape(c);
        } else { // RFC 8259, section 7: the UTF-16 surrogate pair, each unit escaped
            PutEscape(0xD800 + ((c - 0x10000) >> 10));
            PutEscape(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        FEscapeStart = start;
        return FEscape[0];
    }
    uint8_t Consume() {
        const uint8_t b = Peek();
        if (Pending())
            ++FEscapeAt;
        else
            ++FOffset;
        return b;
    }
    bool Empty() const { return FOffset >= FRange && !Pending(); }
    bool HasMore(int32_t n) const {
        return int64_t{FOffset} + n < FRange || FEscapeAt + static_cast<size_t>(n) < FEscape.size();
    }
    int32_t Offset() const { return FOffset; }
    bool Pending() const { return FEscapeAt < FEscape.size(); }
    int32_t Failure() const { return -FOffset; }
    // A success reports the offset before a character that was only looked at.
    int32_t Success() const { return Pending() ? FEscapeStart : FOffset; }

private:
    // RFC 3629, section 4: the lead byte gives the length; the second byte's range depends on
    // the lead (so that overlong forms, surrogates and code points above U+10FFFF are no UTF-8);
    // every further byte is 80-BF.
    uint32_t DecodeCharacter() {
        const int32_t p = FOffset;
        const auto end = static_cast<int32_t>(std::min<int64_t>(FRange, static_cast<int64_t>(FData.size())));
        const uint8_t lead = FData[static_cast<size_t>(p)];
        int32_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        if (length == 0)
            Raise("UTF8: Type cannot be determined out of header byte at position " + std::to_string(p));
        if (end - p < length)
            Raise("UTF8: A start byte not followed by enough continuation bytes in position " +
                  std::to_string(p));
        uint32_t c = lead & (0xFFu >> (length + 1));
        for (int32_t k = 1; k < length; ++k) {
            const uint8_t b = FData[static_cast<size_t>(p + k)];
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                Raise("UTF8: An unexpected continuation byte in " + std::to_string(length) +
                      "-byte UTF8 in position " + std::to_string(p + k));
            c = (c << 6) | (b & 0x3Fu);
        }
        FOffset += length;
        return c;
    }
    void PutEscape(uint32_t unit) {
        FEscape += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) FEscape += "0123456789ABCDEF"[(unit >> shift) & 15];
    }
    [[noreturn]] static void Raise(const std::string& message) {
        throw EJSONException(String(message.begin(), message.end())); // the message is ASCII
    }

    const TBytes& FData;
    int32_t FOffset;
    int32_t FRange;
    bool FUtf8;
    std::string FEscape; // the escape text of the character being read
    size_t FEscapeAt = 0;
    int32_t FEscapeStart = 0;
};

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsWhitespace(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0D || b == 0x20; }
bool IsHex(uint8_t b) { return IsDigit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F'); }
int HexValue(uint8_t b) { return IsDigit(b) ? b - '0' : (b | 0x20) - 'a' + 10; }

// Attaches a child as AppendChild does, through the public operations.
void Attach(TJSONAncestor* parent, TJSONAncestor* child) {
    switch (parent->Kind()) {
    case TJSONKind::Array:
        static_cast<TJSONArray*>(parent)->ElementList().Add(static_cast<TJSONValue*>(child));
        break;
    case TJSONKind::Object:
        static_cast<TJSONObject*>(parent)->PairList().Add(static_cast<TJSONPair*>(child));
        break;
    default: {
        auto* p = static_cast<TJSONPair*>(parent);
        if (p->JsonString() == nullptr)
            p->SetJsonString(static_cast<TJSONString*>(child));
        else
            p->SetJsonValue(static_cast<TJSONValue*>(child));
    }
    }
}

void RefSkipWhitespace(RefCursor& c) {
    while (!c.Empty() && IsWhitespace(c.Peek())) c.Consume();
}

int32_t RefValue(RefCursor& c, TJSONAncestor* parent, bool useBool, int depth);

int32_t RefString(RefCursor& c, TJSONAncestor* parent) {
    if (c.Peek() != '"') return c.Failure();
    c.Consume();
    if (c.Empty()) return c.Failure();
    auto* s = new TJSONString(u"");
    Attach(parent, s);
    while (c.Peek() != '"') {
        char16_t unit;
        if (c.Peek() == '\\') {
            const bool escapeText = c.Pending(); // the backslash begins a translated character
            c.Consume();
            if (c.Empty()) return c.Failure();
            const uint8_t e = c.Peek();
            if (!escapeText && c.Pending()) return c.Failure(); // backslash, then a non-ASCII character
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
                c.Consume();
                if (!c.HasMore(3)) return c.Failure();
                unsigned v = 0;
                for (int k = 0; k < 4; ++k) {
                    const uint8_t d = c.Peek();
                    if (!IsHex(d)) return c.Failure();
                    v = v * 16 + static_cast<unsigned>(HexValue(d));
                    if (k < 3) c.Consume();
                }
                unit = static_cast<char16_t>(v);
                break;
            }
            default: return c.Failure();
            }
        } else {
            unit = c.Peek();
        }
        s->AddChar(unit);
        c.Consume();
        if (c.Empty()) return c.Failure();
    }
    c.Consume();
    return c.Success();
}

int32_t RefNumber(RefCursor& c, TJSONAncestor* parent) {
    auto* number = new TJSONNumber();
    Attach(parent, number);
    auto take = [&] { number->AddChar(c.Consume()); };
    // A digit run; true when it ended the number (result in r).
    auto digitRun = [&](int32_t& r) {
        int digits = 0;
        while (IsDigit(c.Peek())) {
            take();
            ++digits;
            if (c.Empty()) {
                r = c.Success();
                return true;
            }
        }
        if (digits == 0) {
            r = c.Failure();
            return true;
        }
        return false;
    };
    auto exponent = [&]() -> int32_t {
        take();
        if (c.Empty()) return c.Failure();
        if (c.Peek() == '+' || c.Peek() == '-') {
            take();
            if (c.Empty()) return c.Failure();
        }
        int32_t r;
        if (digitRun(r)) return r;
        return c.Success();
    };
    if (c.Peek() == '-') {
        take();
        if (c.Empty()) return -1;
        if (!IsDigit(c.Peek())) return c.Failure();
    }
    if (c.Peek() == '0') {
        take();
        if (c.Empty()) return c.Success();
        if (IsDigit(c.Peek())) return c.Failure();
    } else {
        while (IsDigit(c.Peek())) {
            take();
            if (c.Empty()) return c.Success();
        }
    }
    const uint8_t b = c.Peek();
    if (b == '.') {
        take();
        if (c.Empty()) return c.Failure();
        int32_t r;
        if (digitRun(r)) return r;
        if (c.Peek() == 'e' || c.Peek() == 'E') return exponent();
        return c.Success();
    }
    if (b == 'e' || b == 'E') return exponent();
    return c.Success();
}

// Removes the last member added since `first` when it lacks its name or its value.
void RemoveIncompleteLast(TJSONObject* o, int32_t first) {
    if (o->Count() <= first) return;
    TJSONPair* last = o->Get(o->Count() - 1);
    if (last->JsonString() != nullptr && last->JsonValue() != nullptr) return;
    o->PairList().Delete(o->Count() - 1);
    delete last;
}

int32_t RefObjectBody(TJSONObject* target, RefCursor& c, bool useBool, int depth) {
    for (;;) {
        auto* pair = new TJSONPair();
        Attach(target, pair);
        int32_t r = RefString(c, pair);
        if (r <= 0) return r;
        RefSkipWhitespace(c);
        if (c.Empty() || c.Peek() != ':') return c.Failure();
        c.Consume();
        RefSkipWhitespace(c);
        r = RefValue(c, pair, useBool, depth);
        if (r <= 0) return r;
        RefSkipWhitespace(c);
        if (c.Empty()) return c.Failure();
        const uint8_t b = c.Peek();
        if (b == ',') {
            c.Consume();
            RefSkipWhitespace(c);
            if (c.Empty() || c.Peek() == '}') return c.Failure();
        } else if (b == '}') {
            c.Consume();
            RefSkipWhitespace(c);
            return c.Success();
        } else {
            return c.Failure();
        }
    }
}

int32_t RefObject(TJSONObject* target, RefCursor& c, bool useBool, int depth) {
    RefSkipWhitespace(c);
    if (c.Empty() || c.Peek() != '{') return c.Failure();
    c.Consume();
    RefSkipWhitespace(c);
    if (c.Empty()) return c.Failure();
    if (c.Peek() == '}') {
        c.Consume();
        RefSkipWhitespace(c);
        return c.Success();
    }
    const int32_t first = target->Count();
    int32_t r;
    try {
        r = RefObjectBody(target, c, useBool, depth);
    } catch (...) {
        RemoveIncompleteLast(target, first);
        throw;
    }
    if (r <= 0) RemoveIncompleteLast(target, first);
    return r;
}

int32_t RefArray(RefCursor& c, TJSONAncestor* parent, bool useBool, int depth) {
    RefSkipWhitespace(c);
    if (c.Empty() || c.Peek() != '[') return c.Failure();
    c.Consume();
    auto* array = new TJSONArray();
    Attach(parent, array);
    RefSkipWhitespace(c);
    if (!c.Empty() && c.Peek() == ']') {
        c.Consume();
        RefSkipWhitespace(c);
        return c.Success();
    }
    for (;;) {
        RefSkipWhitespace(c);
        const int32_t r = RefValue(c, array, useBool, depth);
        if (r <= 0) return r;
        RefSkipWhitespace(c);
        if (c.Empty()) return c.Failure();
        const uint8_t b = c.Peek();
        if (b == ',') {
            c.Consume();
        } else if (b == ']') {
            c.Consume();
            RefSkipWhitespace(c);
            return c.Success();
        } else {
            return c.Failure();
        }
    }
}

// A literal: all its letters present, then each following letter checked as it is consumed.
bool RefLiteral(RefCursor& c, const char* rest) {
    if (!c.HasMore(static_cast<int32_t>(std::char_traits<char>::length(rest)))) return false;
    c.Consume();
    for (; *rest != '\0'; ++rest)
        if (c.Consume() != static_cast<uint8_t>(*rest)) return false;
    return true;
}

int32_t RefValue(RefCursor& c, TJSONAncestor* parent, bool useBool, int depth) {
    const int32_t start = c.Offset();
    if (c.Empty()) return -start;
    const uint8_t b = c.Peek();
    if (b == '"') return RefString(c, parent);
    if (b == '-' || IsDigit(b)) return RefNumber(c, parent);
    if (b == '[') {
        if (depth >= kMaxJsonDepth) return -start;
        return RefArray(c, parent, useBool, depth + 1);
    }
    if (b == '{') {
        if (depth >= kMaxJsonDepth) return -start;
        auto* o = new TJSONObject();
        Attach(parent, o);
        return RefObject(o, c, useBool, depth + 1);
    }
    if (b == 't') {
        if (!RefLiteral(c, "rue")) return -start;
        Attach(parent, useBool ? new TJSONBool(true) : static_cast<TJSONValue*>(new TJSONTrue()));
        return c.Success();
    }
    if (b == 'f') {
        if (!RefLiteral(c, "alse")) return -start;
        Attach(parent, useBool ? new TJSONBool(false) : static_cast<TJSONValue*>(new TJSONFalse()));
        return c.Success();
    }
    if (b == 'n') {
        if (!RefLiteral(c, "ull")) return -start;
        Attach(parent, new TJSONNull());
        return c.Success();
    }
    return -start;
}

TJSONValue* RefParseJSONValue(const TBytes& data, int32_t offset, int32_t end, bool utf8, bool useBool) {
    if (offset < 0 || end < offset || static_cast<size_t>(end) > data.size()) return nullptr;
    TJSONArray holder;
    RefCursor c(data, offset, end, utf8);
    RefSkipWhitespace(c);
    if (RefValue(c, &holder, useBool, 0) <= 0) return nullptr;
    RefSkipWhitespace(c);
    if (!c.Empty()) return nullptr;
    return holder.Remove(0);
}

int32_t RefParse(TJSONObject* target, const TBytes& data, int32_t pos, int32_t count, bool useBool) {
    if (data.empty() || pos < 0 || count <= pos || static_cast<size_t>(count) > data.size()) return -1;
    RefCursor c(data, pos, count, true);
    return RefObject(target, c, useBool, 1);
}

int32_t RefParseWhole(TJSONObject* target, const TBytes& data, int32_t pos, bool useBool) {
    const auto count = static_cast<int32_t>(data.size());
    const int32_t r = RefParse(target, data, pos, count, useBool);
    if (r == count) return count;
    if (r < 0) return r;
    return -r;
}

// How the reference reader ends on a root: the offset of its failure, the UTF-8 message it
// raised, or neither when it takes the input. The read result -1 of a number cut after its minus
// sign is kept as offset 1.
struct RefRootEnd {
    std::optional<int32_t> offset;
    std::string utf8Error;
};

RefRootEnd RefRootFailure(const TBytes& data, int32_t offset, int32_t end, bool utf8) {
    RefRootEnd out;
    if (offset < 0 || end < offset || static_cast<size_t>(end) > data.size()) return out;
    try {
        TJSONArray holder;
        RefCursor c(data, offset, end, utf8);
        RefSkipWhitespace(c);
        const int32_t r = RefValue(c, &holder, false, 0);
        if (r <= 0) {
            out.offset = -r;
            return out;
        }
        RefSkipWhitespace(c);
        if (!c.Empty()) out.offset = c.Success(); // the first byte after the value
    } catch (const EJSONException& e) {
        out.utf8Error = e.what();
    }
    return out;
}

// The diagnosis of the same input refuses what the reference refuses, where it fails: at the
// same offset, or at the first byte of a non-ASCII character the reference has passed, or at the
// end of the input where the reference answers -1.
bool DiagnosisAgrees(const TBytes& data, int32_t offset, int32_t end, bool utf8) {
    const RefRootEnd ref = RefRootFailure(data, offset, end, utf8);
    const TJSONParseError e = DiagnoseJSONText(data, offset, end, utf8);
    const std::string input(data.begin(), data.end());
    if (!ref.utf8Error.empty()) {
        EXPECT_EQ(e.Code, TJSONParseErrorCode::MalformedUtf8) << input;
        EXPECT_EQ(e.Reason, ref.utf8Error) << input;
        return e.Reason == ref.utf8Error;
    }
    if (!ref.offset) {
        EXPECT_FALSE(e.Failed()) << e.Reason << " at " << e.Offset << ", input: " << input;
        return !e.Failed();
    }
    bool same = e.Offset == *ref.offset;
    if (!same && utf8 && e.Offset >= 0 && e.Offset < end && data[static_cast<size_t>(e.Offset)] >= 0x80) {
        const uint8_t lead = data[static_cast<size_t>(e.Offset)];
        const int32_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        same = e.Offset + length == *ref.offset;
    }
    if (!same && *ref.offset == 1) same = e.Code == TJSONParseErrorCode::UnexpectedEnd && e.Offset == end;
    EXPECT_TRUE(same) << "diagnosis at " << e.Offset << " (" << e.Reason << "), reference at " << *ref.offset
                      << ", utf8 " << utf8 << ", input: " << input;
    return same;
}

// ---------------------------------------------------------------------------------------------
// Comparing outcomes
// ---------------------------------------------------------------------------------------------

// Every node with its class and text; an absent node as "~".
void Dump(std::string& out, const TJSONAncestor* n) {
    if (n == nullptr) {
        out += '~';
        return;
    }
    switch (n->Kind()) {
    case TJSONKind::Object:
        out += "O{";
        for (const TJSONPair* p : *static_cast<const TJSONObject*>(n)) Dump(out, p), out += ',';
        out += '}';
        return;
    case TJSONKind::Array:
        out += "A[";
        for (const TJSONValue* v : *static_cast<const TJSONArray*>(n)) Dump(out, v), out += ',';
        out += ']';
        return;
    case TJSONKind::Pair:
        out += '(';
        Dump(out, static_cast<const TJSONPair*>(n)->JsonString());
        out += '=';
        Dump(out, static_cast<const TJSONPair*>(n)->JsonValue());
        out += ')';
        return;
    default: {
        // The class (TJSONBool, TJSONTrue, ... told apart) and every code unit of the text, escaped.
        const String name = n->ClassName();
        out.append(name.begin() + 5, name.end());
        out += ':';
        const String json = n->ToJSON();
        out.append(json.begin(), json.end());
    }
    }
}

struct Outcome {
    std::string tree;
    int32_t result = 0;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{tree " << o.tree << ", result " << o.result << ", error '" << o.error << "'}";
}

template <class F> Outcome Capture(F&& read) {
    Outcome out;
    try {
        read(out);
    } catch (const EJSONException& e) {
        out.error = e.what();
    }
    return out;
}

// One way of reading the input.
struct Reading {
    int32_t offset; // where the input begins in the data
    int32_t end;    // the end index given
    bool utf8;
    bool useBool;
    bool prefilled; // Parse into an object that already holds a member
};

Outcome ReadRoot(const TBytes& data, const Reading& r, bool reference) {
    TJSONObject::TJSONParseOptions options;
    if (r.utf8) options = options + TJSONObject::IsUTF8;
    if (r.useBool) options = options + TJSONObject::UseBool;
    return Capture([&](Outcome& out) {
        std::unique_ptr<TJSONValue> v(reference
                                          ? RefParseJSONValue(data, r.offset, r.end, r.utf8, r.useBool)
                                          : TJSONObject::ParseJSONValue(data, r.offset, r.end, options));
        out.tree = "nil";
        if (v) {
            out.tree.clear();
            Dump(out.tree, v.get());
        }
    });
}

Outcome ReadObject(const TBytes& data, const Reading& r, bool whole, bool reference) {
    TJSONObject target;
    if (r.prefilled) target.AddPair(u"p", new TJSONNumber(0));
    Outcome out = Capture([&](Outcome& o) {
        if (whole) {
            o.result = reference ? RefParseWhole(&target, data, r.offset, r.useBool)
                                 : target.Parse(data, r.offset, r.useBool);
        } else {
            o.result = reference ? RefParse(&target, data, r.offset, r.end, r.useBool)
                                 : target.Parse(data, r.offset, r.end, r.useBool);
        }
    });
    Dump(out.tree, &target);
    return out;
}

// TJSONObject::IsJSONValue beside ParseJSONValue on the same reading: the same verdict, the same
// error raised for malformed UTF-8, and in the Error forms the same located fault.
bool CheckAgrees(const TBytes& data, const Reading& r, const Outcome& parsed) {
    TJSONObject::TJSONParseOptions options;
    if (r.utf8) options = options + TJSONObject::IsUTF8;
    if (r.useBool) options = options + TJSONObject::UseBool;
    const Outcome checked = Capture([&](Outcome& out) {
        out.tree = TJSONObject::IsJSONValue(data, r.offset, r.end, options) ? "value" : "nil";
    });
    const Outcome expected{parsed.tree == "nil" || !parsed.error.empty() ? parsed.tree : "value", 0,
                           parsed.error};
    TJSONParseError checkError, parseError;
    const bool valid = TJSONObject::IsJSONValue(data, r.offset, r.end, options, checkError);
    const std::unique_ptr<TJSONValue> v(
        TJSONObject::ParseJSONValue(data, r.offset, r.end, options, parseError));
    const std::string input(data.begin(), data.end());
    EXPECT_EQ(checked, expected) << "IsJSONValue, offset " << r.offset << ", end " << r.end << ", utf8 "
                                 << r.utf8 << ", input: " << input;
    EXPECT_EQ(valid, v != nullptr) << input;
    EXPECT_EQ(checkError.Code, parseError.Code) << input;
    EXPECT_EQ(checkError.Offset, parseError.Offset) << input;
    EXPECT_EQ(checkError.Reason, parseError.Reason) << input;
    return checked == expected && valid == (v != nullptr) && checkError.Code == parseError.Code &&
           checkError.Offset == parseError.Offset && checkError.Reason == parseError.Reason;
}

// Every byte a cursor gives from the start to the end of its input, with the offset after each,
// ending with the error message if one is raised.
template <class Cursor, class Next> std::string ByteStream(Cursor& c, Next next) {
    std::string out;
    try {
        while (!c.Empty()) {
            out += static_cast<char>(next(c));
            out += '@' + std::to_string(c.Offset()) + ' ';
        }
    } catch (const EJSONException& e) {
        out += e.what();
    }
    return out;
}

// Compares both readers on one input in every reading; false (with a report) at a difference.
bool Agree(const TBytes& data, const Reading& r) {
    TJSONByteReader library(data, r.offset, r.end, r.utf8);
    RefCursor reference(data, r.offset, r.end, r.utf8);
    const std::string bytes = ByteStream(library, [](TJSONByteReader& c) { return c.ConsumeByte(); });
    const std::string refBytes = ByteStream(reference, [](RefCursor& c) { return c.Consume(); });
    EXPECT_EQ(bytes, refBytes) << "TJSONByteReader, offset " << r.offset << ", end " << r.end;
    const Outcome root = ReadRoot(data, r, false), refRoot = ReadRoot(data, r, true);
    EXPECT_EQ(root, refRoot) << "ParseJSONValue, offset " << r.offset << ", end " << r.end << ", utf8 "
                             << r.utf8 << ", input: " << std::string(data.begin(), data.end());
    const Outcome filled = ReadObject(data, r, false, false), refFilled = ReadObject(data, r, false, true);
    EXPECT_EQ(filled, refFilled) << "Parse, offset " << r.offset << ", end " << r.end
                                 << ", input: " << std::string(data.begin(), data.end());
    const Outcome whole = ReadObject(data, r, true, false), refWhole = ReadObject(data, r, true, true);
    EXPECT_EQ(whole, refWhole) << "Parse to the end, offset " << r.offset
                               << ", input: " << std::string(data.begin(), data.end());
    const bool located = DiagnosisAgrees(data, r.offset, r.end, r.utf8);
    const bool checked = CheckAgrees(data, r, root);
    return bytes == refBytes && root == refRoot && filled == refFilled && whole == refWhole && located &&
           checked;
}

bool AgreeOn(const std::string& input, bool utf8 = true) {
    const TBytes data(input.begin(), input.end());
    const auto n = static_cast<int32_t>(data.size());
    return Agree(data, {0, n, utf8, false, false});
}

// ---------------------------------------------------------------------------------------------
// Inputs
// ---------------------------------------------------------------------------------------------

// Bytes worth putting anywhere: structure, number and literal characters, escape letters, and
// whole, cut or malformed UTF-8 sequences.
const std::vector<std::string>& Pieces() {
    // clang-format off
    static const std::vector<std::string> pieces = {
        "{", "}", "[", "]", ",", ":", "\"", "\\", " ", "\t", "\n", "\r", "\f", "-", "+", ".", "e", "E", "0",
        "1", "9", "t", "r", "u", "f", "a", "l", "s", "n", "x", "A", "F", "/", "b", "\x01", "\x7F",
        std::string(1, '\0'),
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\xC3", "\xA9", "\x80", "\xFF",
        "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\xE2\x82"};
    // clang-format on
    return pieces;
}

class Generator {
public:
    explicit Generator(uint64_t seed) : FRng(seed) {}

    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(FRng() % n); }

    std::string Whitespace() {
        std::string s;
        while (Below(4) == 0) s += " \t\n\r"[Below(4)];
        return s;
    }

    std::string Digits(uint32_t most) {
        std::string s;
        for (uint32_t i = 0, n = 1 + Below(most); i < n; ++i) s += static_cast<char>('0' + Below(10));
        return s;
    }

    std::string Number() {
        std::string s;
        if (Below(3) == 0) s += '-';
        if (Below(4) == 0)
            s += '0';
        else
            s += static_cast<char>('1' + Below(9)) + (Below(2) ? Digits(Below(3) == 0 ? 30 : 6) : "");
        if (Below(3) == 0) s += "." + Digits(Below(4) == 0 ? 20 : 4);
        if (Below(4) == 0) {
            s += Below(2) ? "e" : "E";
            if (Below(2)) s += Below(2) ? "+" : "-";
            s += Digits(3);
        }
        return s;
    }

    std::string StringText() {
        // clang-format off
        static const char* const parts[] = {
            "a", "bc", "xyz", " ", "\\n", "\\\"", "\\\\", "\\/", "\\b", "\\f", "\\r", "\\t", "\\u00e9",
            "\\u0041", "\\uD83D\\uDE00", "\\uDE00", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\t",
            "\x01", "\x7F", "abcdefghijklmnopqrstuvwxyz0123456789", "0123456789012345678"};
        // clang-format on
        std::string s;
        for (uint32_t i = 0, n = Below(6); i < n; ++i) s += parts[Below(sizeof parts / sizeof parts[0])];
        return s;
    }

    std::string Value(int depth) {
        switch (Below(depth > 3 ? 5 : 8)) {
        case 0: return Number();
        case 1: return "\"" + StringText() + "\"";
        case 2: return Below(2) ? "true" : "false";
        case 3: return "null";
        case 4: return Below(2) ? Number() : "\"" + StringText() + "\"";
        case 5:
        case 6: {
            std::string s = "{" + Whitespace();
            for (uint32_t i = 0, n = Below(4); i < n; ++i) {
                if (i != 0) s += "," + Whitespace();
                s += "\"" + StringText() + "\"" + Whitespace() + ":" + Whitespace() + Value(depth + 1) +
                     Whitespace();
            }
            return s + "}";
        }
        default: {
            std::string s = "[" + Whitespace();
            for (uint32_t i = 0, n = Below(4); i < n; ++i) {
                if (i != 0) s += "," + Whitespace();
                s += Value(depth + 1) + Whitespace();
            }
            return s + "]";
        }
        }
    }

    std::string Document() {
        std::string s = Whitespace() + (Below(3) ? "{\"k\":" + Value(1) + "}" : Value(0)) + Whitespace();
        if (Below(20) == 0) s = "\xEF\xBB\xBF" + s;
        return s;
    }

    // A few edits: a piece inserted or put in place of a byte, a byte removed, the end cut off.
    std::string Mutate(std::string s) {
        for (uint32_t i = 0, n = Below(4); i < n; ++i) {
            const size_t at = s.empty() ? 0 : Below(static_cast<uint32_t>(s.size() + 1));
            const std::string& piece = Pieces()[Below(static_cast<uint32_t>(Pieces().size()))];
            switch (Below(4)) {
            case 0: s.insert(at, piece); break;
            case 1:
                if (at < s.size()) s.replace(at, 1, piece);
                break;
            case 2:
                if (at < s.size()) s.erase(at, 1);
                break;
            default: s.resize(at); break;
            }
        }
        return s;
    }

private:
    std::mt19937_64 FRng;
};

// Seeds with something of every kind, for the prefix and one-edit sweeps.
const std::vector<std::string> kSeeds = {
    "{\"a\":[1,-2.5e+3,true,false,null],\"b\":{\"c\":\"x\\u00e9\\n\xC3\xA9\"}}",
    " [ -0 , 0.5E-1 , \"\\uD83D\\uDE00\xF0\x9F\x98\x80\" , { } , [ ] ] ",
    "{\"n\":12345678901234567890123.5e10,\"s\":\"abcdefghijklmnopqrstuvwxyz\"}",
    "\"\xE2\x82\xAC\\\\\\/\\\"\\b\\f\\r\\t\"",
    // Text decoded several characters at a time: runs of three-byte and two-byte characters with
    // ASCII between them, long enough for every edit to land inside a group.
    "[\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86 ab "
    "\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xE2\x82\xAC\","
    "\"xyz\xE6\x97\xA5\xE6\x9C\xAC\\n\xE8\xAA\x9E\xF0\x9F\x98\x80\xE3\x81\xAE\"]"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------------------------

TEST(ParserReference, TrickyInputs) {
    // clang-format off
    const std::vector<std::string> inputs = {
        // Numbers cut or continued at every step, also by a non-ASCII or malformed character.
        "-", "-x", "-\xC3\xA9", "0", "00", "01", "0.", "0.x", "0.\xC3\xA9", "1e", "1e+", "1e-x", "1e\xC3\xA9",
        "1e\xC3\xA9" "5", "1E+\xC3\xA9" "5", "1.5e\xC3\xA9", "1\xC3\xA9", "1.5\xC3\xA9", "1e5\xC3\xA9",
        "0\xC3\xA9", "1\xFF", "1e\xFF", "1.\xFF", "-\xFF", "12345678901234567890\xC3\xA9", "1.5e3.",
        "{\"a\":1e\xC3\xA9" "5}", "{\"a\":-\xC3\xA9}", "{\"a\":1.\xC3\xA9}", "{\"a\":1\xC3\xA9}",
        "{\"a\":0\xC3\xA9" "1}",
        // Literals: cut, misspelt, followed by anything.
        "t", "tr", "tru", "true", "truex", "tr\xC3\xA9", "t\xFF\xFF\xFF", "fals", "false\xC3\xA9", "nul",
        "nulx", "n\xC3\xA9ll", "[true\xC3\xA9]", "{\"a\":null\xC3\xA9}",
        // Strings: cut inside escapes, escapes with other bytes, raw characters.
        "\"", "\"\\", "\"\\u", "\"\\u0", "\"\\u00", "\"\\u004", "\"\\u0041", "\"\\u0041\"", "\"\\u00G1\"",
        "\"\\u00\xC3\xA9\"", "\"\\u00\xFF\"", "\"\\u\xC3\xA9" "00\"",
        "\"\\\xC3\xA9\"", "\"\\\xFF\"", "\"\\x\"", "\"\xC3\xA9", "\"\xC3\xA9\"", "\"\xF0\x9F\x98\x80\"",
        "\"\xF0\x9F\x98\x80", "\"a\xC3\"", "\"\\\"", "{\"\xC3\xA9\":1}", "{\"\\u\":1}", "{\"a\\",
        "{\"a\":\"\\u12", "[\"\\uD800\"]",
        // Structure cut at every point and followed by anything.
        "{", "{ ", "{\"", "{\"a", "{\"a\"", "{\"a\" ", "{\"a\":", "{\"a\": ", "{\"a\":1", "{\"a\":1,",
        "{\"a\":1, ", "{\"a\":1,}", "{\"a\":1 }", "{\"a\":1}", "{\"a\":1} ", "{\"a\":1}x",
        "{\"a\":1} \xC3\xA9", "{\"a\":1}\xFF", "{}\xC3\xA9", "[]\xC3\xA9", "[\xC3\xA9]", "[ \xC3\xA9",
        "[1 \xC3\xA9]", "{\xC3\xA9}", "{\"a\"\xC3\xA9:1}", "{\"a\":\xC3\xA9}", "{\"a\":[}", "[", "[ ", "[1",
        "[1,", "[1,]", "[,", "[]]", "{}}", "{,}", "{\"a\":1,\"a\":2}",
        // Whitespace, marks and roots.
        "", " ", "\xEF\xBB\xBF", "\xEF\xBB\xBF ", "\xEF\xBB\xBF{}", "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        " \xEF\xBB\xBF{}", "1 ", "\"s\" ", "null ", "1 2", "\f{}", "{}\f", "\xC2\xA0{}"};
    // clang-format on
    for (const auto& input : inputs) {
        EXPECT_TRUE(AgreeOn(input, true)) << input;
        EXPECT_TRUE(AgreeOn(input, false)) << input;
    }
    // Nesting at the limit and one beyond it, as a root and inside Parse.
    for (int depth : {kMaxJsonDepth - 1, kMaxJsonDepth, kMaxJsonDepth + 1}) {
        EXPECT_TRUE(AgreeOn(std::string(depth, '[') + std::string(depth, ']')));
        std::string objects;
        for (int i = 0; i < depth; ++i) objects += "{\"a\":";
        EXPECT_TRUE(AgreeOn(objects + "1" + std::string(depth, '}')));
    }
}

TEST(ParserReference, EveryPrefixAndEveryOneByteEdit) {
    for (const auto& seed : kSeeds) {
        for (size_t n = 0; n <= seed.size(); ++n)
            if (!AgreeOn(seed.substr(0, n))) return;
        for (size_t at = 0; at <= seed.size(); ++at) {
            for (const auto& piece : Pieces()) {
                std::string inserted = seed;
                inserted.insert(at, piece);
                if (!AgreeOn(inserted)) return;
                if (at < seed.size()) {
                    std::string replaced = seed;
                    replaced.replace(at, 1, piece);
                    if (!AgreeOn(replaced)) return;
                }
            }
        }
    }
}

// Under AddressSanitizer every raised UTF-8 error costs a sweep of its fake stacks: fewer cases.
#if defined(__SANITIZE_ADDRESS__)
#define JP_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JP_UNDER_ASAN 1
#endif
#endif
#if defined(JP_UNDER_ASAN)
constexpr int kRandomCases = 2500;
#else
constexpr int kRandomCases = 25000;
#endif

TEST(ParserReference, RandomDocumentsAndMutations) {
    Generator g(20240611);
    for (int i = 0; i < kRandomCases; ++i) {
        std::string input = g.Document();
        if (g.Below(4) != 0) input = g.Mutate(input);
        // Bytes before and after the input that the reader must not take in.
        const std::string before = g.Below(4) == 0 ? std::string(g.Below(4), 'x') : "";
        const std::string after = g.Below(4) == 0 ? std::string(1 + g.Below(40), '1') : "";
        const std::string all = before + input + after;
        const TBytes data(all.begin(), all.end());
        const Reading r{static_cast<int32_t>(before.size()),
                        static_cast<int32_t>(before.size() + input.size()), g.Below(6) != 0, g.Below(2) == 0,
                        g.Below(2) == 0};
        if (!Agree(data, r)) return;
    }
}
