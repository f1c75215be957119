// The located diagnosis of broken JSON: a second, plain reader of the grammar that stops at the
// first fault and says where and why. It is run only after the parser has refused a text (or for
// the strict check and the warnings), so the parser's own loop carries no bookkeeping for it.
//
// The diagnosis fails where the parser fails, with these refinements of the offset (the parser
// reports what a byte-at-a-time reader has consumed, the diagnosis the first byte it cannot
// accept):
// - a non-ASCII character that cannot be accepted is reported at its first byte, where the
//   parser's offset is past the character;
// - input that ends right after a number's minus sign is reported at the end of the input, where
//   the parser's result is -1.
// Everything else (literals reported at their first letter, a \u escape with fewer than four
// bytes after it reported after the 'u', malformed UTF-8 found in the order the parser reads) is
// as the parser has it.
//
// The catalogue of reasons (each with its details filled in):
//   expected a value, found X
//   expected true, found X  /  expected false, found X  /  expected null, found X
//   expected ',' or ']' after an array element, found X
//   expected ',' or '}' after a member, found X
//   expected a member name in double quotes, found X
//   expected ':' after the member name, found X
//   expected a digit after '-', found X
//   expected a digit after the decimal point, found X
//   expected a digit in the exponent, found X
//   expected no digit after a leading 0, found X
//   unterminated string opened at L:C
//   invalid escape '\x'   (invalid escape: '\' followed by U+0009, for an invisible character)
//   invalid \u escape: expected four hexadecimal digits, found X
//   unexpected end of input   (+ " inside the array opened at L:C" / " inside the object opened
//                              at L:C"; ": the text is empty" when there is no value at all)
//   text after the JSON value, found X
//   nesting deeper than 512
//   the UTF-8 messages of the byte reader (JsonMessages.h), with their positions
//   the range to read lies outside the data
// and for the strict check:
//   raw control character U+000A in a string: write it as \n
//   byte order mark before the JSON text
// X is the character found, printable: '}', '"', '\t', U+0007, '张', a word as 'True', or "'".
#include "json/JsonParseError.h"

#include "json/JsonMessages.h"
#include "json/JsonParser.h"
#include "rtl/Format.h"
#include "rtl/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace json {

namespace {

using Code = TJSONParseErrorCode;

bool IsWhitespace(uint8_t b) { return b == 0x20 || b == 0x0A || b == 0x0D || b == 0x09; }
bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsHex(uint8_t b) { return IsDigit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F'); }
bool IsWordByte(uint8_t b) {
    return IsDigit(b) || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == '$';
}
int HexValue(uint8_t b) {
    if (IsDigit(b)) return b - '0';
    return (b | 0x20) - 'a' + 10;
}

// The length of the well-formed UTF-8 sequence at p (below end) and its code point; 0 when it is
// malformed or cut by end.
int32_t DecodeUtf8At(const uint8_t* d, int32_t p, int32_t end, uint32_t& cp) {
    const uint8_t b = d[p];
    const rtl::TUtf8Lead lead = rtl::Utf8Lead(b);
    if (lead.Length == 0 || lead.Length > end - p) return 0;
    if (d[p + 1] < lead.SecondLow || d[p + 1] > lead.SecondHigh) return 0;
    uint32_t v = (rtl::Utf8LeadBits(b, lead.Length) << 6) | (d[p + 1] & 0x3F);
    for (int32_t k = 2; k < lead.Length; ++k) {
        if (!rtl::IsUtf8Continuation(d[p + k])) return 0;
        v = (v << 6) | (d[p + k] & 0x3F);
    }
    cp = v;
    return lead.Length;
}

// The byte reader's message for the malformed sequence at p, and the index it names.
std::string MalformedUtf8Message(const uint8_t* d, int32_t p, int32_t end, int32_t& where) {
    const rtl::TUtf8Lead lead = rtl::Utf8Lead(d[p]);
    where = p;
    if (lead.Length == 0) return rtl::Utf8Encode(rtl::Format(SUTF8InvalidHeaderByte, {p}));
    if (lead.Length > end - p) return rtl::Utf8Encode(rtl::Format(SUTF8Start, {p}));
    int32_t k = 1;
    if (d[p + 1] >= lead.SecondLow && d[p + 1] <= lead.SecondHigh)
        for (k = 2; k < lead.Length && rtl::IsUtf8Continuation(d[p + k]);) ++k;
    where = p + k;
    return rtl::Utf8Encode(rtl::Format(SUTF8UnexpectedByte, {static_cast<int>(lead.Length), p + k}));
}

// Characters that would show as nothing, or as a blank, are named by their code point instead.
bool IsInvisible(uint32_t cp) {
    return cp < 0x21 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || cp == 0x34F || cp == 0x61C ||
           (cp >= 0x115F && cp <= 0x1160) || (cp >= 0x17B4 && cp <= 0x17B5) ||
           (cp >= 0x180B && cp <= 0x180F) || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0x3164 ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || cp == 0xFFA0 || (cp >= 0xFFF0 && cp <= 0xFFFF) ||
           (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xE0000;
}

std::string CodePointName(uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// One character shown for a reason: '}', '\t', U+0007, '张'.
std::string ShowCharacter(uint32_t cp) {
    switch (cp) {
    case '\t': return "'\\t'";
    case '\n': return "'\\n'";
    case '\r': return "'\\r'";
    case '\b': return "'\\b'";
    case '\f': return "'\\f'";
    case '\'': return "\"'\"";
    case ' ': return "' '";
    default: break;
    }
    if (IsInvisible(cp)) return CodePointName(cp);
    std::string s = "'";
    rtl::AppendUtf8(s, cp);
    return s + "'";
}

// ---------------------------------------------------------------------------------------------
// Line and column
// ---------------------------------------------------------------------------------------------

// Walks forward through a text counting lines and characters; positions are asked in rising order.
class TLocator {
public:
    TLocator(const uint8_t* d, int32_t start, bool utf8)
        : FData(d), FStart(start), FPos(start), FUtf8(utf8), FBomPending(utf8) {}
    // Only offsets from the current one on; the bytes before Offset must exist.
    TJSONTextPosition At(int32_t offset) {
        if (FBomPending) {
            // A byte order mark is no character of the text: columns start after it.
            static constexpr uint8_t kBom[3] = {0xEF, 0xBB, 0xBF};
            const int32_t seen = std::min(offset - FStart, 3);
            if (!std::equal(FData + FStart, FData + FStart + std::max(seen, 0), kBom)) {
                FBomPending = false;
            } else if (seen < 3) {
                return {1, 1};
            } else {
                FPos += 3;
                FBomPending = false;
            }
        }
        for (; FPos < offset; ++FPos) {
            const uint8_t b = FData[FPos];
            if (b == '\n') {
                if (!FAfterCR) ++FLine, FColumn = 1;
                FAfterCR = false;
                continue;
            }
            FAfterCR = b == '\r';
            if (FAfterCR) {
                ++FLine, FColumn = 1;
            } else if (!FUtf8 || (b & 0xC0) != 0x80) {
                ++FColumn;
            }
        }
        return {FLine, FColumn};
    }

private:
    const uint8_t* FData;
    int32_t FStart;
    int32_t FPos;
    bool FUtf8;
    bool FBomPending;
    bool FAfterCR = false;
    int32_t FLine = 1;
    int32_t FColumn = 1;
};

std::string PositionText(TJSONTextPosition p) {
    return std::to_string(p.Line) + ":" + std::to_string(p.Column);
}

// ---------------------------------------------------------------------------------------------
// Numbers a double holds exactly
// ---------------------------------------------------------------------------------------------

// A decimal number as its significant digits (no leading or trailing zeros) and the power of ten
// of the last one; zero has no digits.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    long Exponent = 0;
    bool operator==(const TDecimal&) const = default;
};

TDecimal ToDecimal(std::string_view text) {
    TDecimal r;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') r.Negative = true, ++i;
    long fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        r.Digits += text[i];
        if (inFraction) ++fractionDigits;
    }
    long exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') negative = text[i] == '-', ++i;
        for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 100000000L);
        if (negative) exponent = -exponent;
    }
    r.Exponent = exponent - fractionDigits;
    const size_t first = r.Digits.find_first_not_of('0');
    if (first == std::string::npos) return TDecimal{}; // zero, whatever its sign
    r.Digits.erase(0, first);
    while (r.Digits.back() == '0') r.Digits.pop_back(), ++r.Exponent;
    return r;
}

// Empty when a double holds the number exactly (reading it and writing the double's shortest
// form gives the same number); otherwise the warning.
std::string NumberWarning(std::string_view text) {
    const std::string s(text);
    const TDecimal exact = ToDecimal(text);
    double d = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), d);
    if (read.ec == std::errc::result_out_of_range) {
        if (static_cast<long>(exact.Digits.size()) + exact.Exponent > 0)
            return s + " is too large for a double";
        return s + " loses precision as a double";
    }
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, d);
    if (exact == ToDecimal(std::string_view(buf, static_cast<size_t>(written.ptr - buf)))) return {};
    return s + " loses precision as a double";
}

// ---------------------------------------------------------------------------------------------
// The reader
// ---------------------------------------------------------------------------------------------

// A warning before its positions are known: its text is Before, the line:col of Reference (when
// there is one) and After.
struct TPendingWarning {
    int32_t Offset;
    int32_t Reference;
    std::string Before;
    std::string After;
};

class TDiagnoser {
public:
    TDiagnoser(const uint8_t* d, int32_t start, int32_t end, bool utf8, bool strict, bool warn)
        : D(d), Start(start), End(end), Utf8(utf8), Strict(strict), Warn(warn), P(start) {}

    // True when the text is a document; otherwise the fault is held.
    bool Run() {
        if (Utf8 && End - P > 3 && D[P] == 0xEF && D[P + 1] == 0xBB && D[P + 2] == 0xBF) {
            if (Strict) return Fail(Code::NotStrict, P, "byte order mark before the JSON text");
            if (Warn) Warnings.push_back({P, -1, "byte order mark at the start of the text", {}});
            P += 3;
        }
        SkipWhitespace();
        if (P >= End) return Fail(Code::UnexpectedEnd, End, "unexpected end of input: the text is empty");
        if (!Value(0)) return false;
        SkipWhitespace();
        if (P < End) {
            if (!Acceptable(P)) return false;
            return Fail(Code::TextAfterValue, P, "text after the JSON value, found " + Found(P));
        }
        return true;
    }

    void Report(TJSONParseError& e) const {
        e.Code = FCode;
        e.Offset = FOffset;
        e.Reason = FReason;
        if (FCode == Code::None) {
            e.Offset = -1;
            e.Line = e.Column = 0;
            return;
        }
        // The reason may name where something was opened, which lies before the fault.
        TLocator locator(D, Start, Utf8);
        const TJSONTextPosition opened = FReference >= 0 ? locator.At(FReference) : TJSONTextPosition{};
        const TJSONTextPosition at = locator.At(FOffset);
        e.Line = at.Line;
        e.Column = at.Column;
        if (FReference >= 0) e.Reason += PositionText(opened);
    }

    // The warnings in text order, with their positions; a fault cuts them off.
    void ReportWarnings(std::vector<TJSONParseWarning>& out) const {
        // The positions are looked up in one forward walk.
        std::vector<int32_t> offsets;
        for (const auto& w : Warnings) {
            offsets.push_back(w.Offset);
            if (w.Reference >= 0) offsets.push_back(w.Reference);
        }
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        std::unordered_map<int32_t, TJSONTextPosition> positions;
        TLocator locator(D, Start, Utf8);
        for (int32_t o : offsets) positions[o] = locator.At(o);
        std::vector<const TPendingWarning*> ordered;
        for (const auto& w : Warnings) ordered.push_back(&w);
        // A name's own warnings come before the name's duplicate warning, which is at its start.
        std::stable_sort(
            ordered.begin(), ordered.end(),
            [](const TPendingWarning* a, const TPendingWarning* b) { return a->Offset < b->Offset; });
        for (const TPendingWarning* pw : ordered) {
            const TPendingWarning& w = *pw;
            const TJSONTextPosition at = positions[w.Offset];
            std::string reason = w.Before;
            if (w.Reference >= 0) reason += PositionText(positions[w.Reference]) + w.After;
            out.push_back({w.Offset, at.Line, at.Column, std::move(reason)});
        }
    }

private:
    // One open container, for the reason given when the input ends inside it.
    struct TOpen {
        bool Object;
        int32_t Offset;
    };

    const uint8_t* D;
    int32_t Start;
    int32_t End;
    bool Utf8;
    bool Strict;
    bool Warn;
    int32_t P;
    std::vector<TOpen> Open;
    Code FCode = Code::None;
    int32_t FOffset = -1;
    int32_t FReference = -1; // an earlier offset whose line:col ends the reason
    std::string FReason;

public:
    std::vector<TPendingWarning> Warnings;

private:
    bool Fail(Code code, int32_t offset, std::string reason, int32_t reference = -1) {
        FCode = code;
        FOffset = offset;
        FReason = std::move(reason);
        FReference = reference;
        return false;
    }

    bool FailAtEnd() {
        if (Open.empty()) return Fail(Code::UnexpectedEnd, End, "unexpected end of input");
        const TOpen& o = Open.back();
        return Fail(Code::UnexpectedEnd, End,
                    o.Object ? "unexpected end of input inside the object opened at "
                             : "unexpected end of input inside the array opened at ",
                    o.Offset);
    }

    // False, with the fault, when the byte at p starts malformed UTF-8 (UTF-8 mode only): the
    // parser validates every character it looks at.
    bool Acceptable(int32_t p) {
        if (!Utf8 || D[p] < 0x80) return true;
        uint32_t cp;
        if (DecodeUtf8At(D, p, End, cp) != 0) return true;
        int32_t where;
        std::string message = MalformedUtf8Message(D, p, End, where);
        return Fail(Code::MalformedUtf8, where, std::move(message));
    }

    // The character at p (below End) as a reason shows it; a letter or digit starts a word.
    std::string Found(int32_t p) const {
        const uint8_t b = D[p];
        if (IsWordByte(b)) {
            int32_t e = p;
            while (e < End && IsWordByte(D[e]) && e - p < 24) ++e;
            std::string word(reinterpret_cast<const char*>(D + p), static_cast<size_t>(e - p));
            if (e < End && IsWordByte(D[e])) word += "...";
            return "'" + word + "'";
        }
        uint32_t cp = b;
        if (Utf8 && b >= 0x80) DecodeUtf8At(D, p, End, cp);
        return ShowCharacter(cp);
    }

    void SkipWhitespace() {
        while (P < End && IsWhitespace(D[P])) ++P;
    }

    bool Value(int depth) {
        if (P >= End) return FailAtEnd();
        const uint8_t b = D[P];
        switch (b) {
        case '"': return String(nullptr);
        case '[':
        case '{':
            if (depth >= kMaxJsonDepth)
                return Fail(Code::TooDeep, P, "nesting deeper than " + std::to_string(kMaxJsonDepth));
            return b == '[' ? Array(depth + 1) : Object(depth + 1);
        case 't': return Literal("true");
        case 'f': return Literal("false");
        case 'n': return Literal("null");
        default:
            if (b == '-' || IsDigit(b)) return Number();
            if (!Acceptable(P)) return false;
            return Fail(Code::ExpectedValue, P, "expected a value, found " + Found(P));
        }
    }

    // The parser needs all the letters present, then checks them in order.
    bool Literal(const char* word) {
        const auto n = static_cast<int32_t>(std::char_traits<char>::length(word));
        const int32_t start = P;
        bool ok = End - P >= n;
        for (int32_t k = 1; ok && k < n; ++k) {
            if (!Acceptable(P + k)) return false;
            ok = D[P + k] == static_cast<uint8_t>(word[k]);
        }
        if (!ok)
            return Fail(Code::InvalidLiteral, start,
                        std::string("expected ") + word + ", found " + Found(start));
        P += n;
        return true;
    }

    bool Number() {
        const int32_t start = P;
        auto digitAfter = [&](const char* what) {
            if (P >= End) return FailAtEnd();
            if (!Acceptable(P)) return false;
            if (!IsDigit(D[P]))
                return Fail(Code::InvalidNumber, P,
                            std::string("expected a digit ") + what + ", found " + Found(P));
            while (P < End && IsDigit(D[P])) ++P;
            return true;
        };
        if (D[P] == '-') {
            ++P;
            if (!digitAfter("after '-'")) return false;
            if (D[start + 1] == '0' && P - start > 2)
                return Fail(Code::InvalidNumber, start + 2,
                            "expected no digit after a leading 0, found " + Found(start + 2));
        } else if (D[P] == '0') {
            ++P;
            if (P < End && IsDigit(D[P]))
                return Fail(Code::InvalidNumber, P, "expected no digit after a leading 0, found " + Found(P));
        } else {
            while (P < End && IsDigit(D[P])) ++P;
        }
        if (P < End && D[P] == '.') {
            ++P;
            if (!digitAfter("after the decimal point")) return false;
        }
        if (P < End && (D[P] == 'e' || D[P] == 'E')) {
            ++P;
            if (P < End && (D[P] == '+' || D[P] == '-')) ++P;
            if (!digitAfter("in the exponent")) return false;
        }
        if (P < End && !Acceptable(P)) return false;
        if (Warn) {
            std::string warning = NumberWarning(
                std::string_view(reinterpret_cast<const char*>(D + start), static_cast<size_t>(P - start)));
            if (!warning.empty()) Warnings.push_back({start, -1, std::move(warning), {}});
        }
        return true;
    }

    // A string at P; its text is decoded into Name when one is given (member names).
    bool String(std::u16string* name) {
        const int32_t open = P++;
        FStringOpen = open;
        for (;;) {
            if (P >= End) return Fail(Code::UnterminatedString, End, "unterminated string opened at ", open);
            const uint8_t b = D[P];
            if (b == '"') {
                ++P;
                return true;
            }
            if (b == '\\') {
                if (!Escape(name)) return false;
                continue;
            }
            if (b >= 0x80) {
                uint32_t cp = b;
                int32_t n = 1;
                if (Utf8) {
                    n = DecodeUtf8At(D, P, End, cp);
                    if (n == 0) return Acceptable(P);
                }
                if (name != nullptr) {
                    if (cp >= 0x10000) {
                        const rtl::TSurrogatePair pair = rtl::SplitSurrogatePair(cp);
                        *name += pair.High;
                        *name += pair.Low;
                    } else {
                        *name += static_cast<char16_t>(cp);
                    }
                }
                P += n;
                continue;
            }
            if (b < 0x20) {
                std::string rest = "write it as ";
                switch (b) {
                case '\b': rest += "\\b"; break;
                case '\f': rest += "\\f"; break;
                case '\n': rest += "\\n"; break;
                case '\r': rest += "\\r"; break;
                case '\t': rest += "\\t"; break;
                default: {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", b);
                    rest += buf;
                }
                }
                const std::string what = "raw control character " + CodePointName(b) + " in a string";
                if (Strict) return Fail(Code::RawControlCharacter, P, what + ": " + rest);
                if (Warn) Warnings.push_back({P, -1, what + ": " + rest, {}});
            }
            if (name != nullptr) *name += static_cast<char16_t>(b);
            ++P;
        }
    }

    bool Escape(std::u16string* name) {
        ++P; // the backslash
        if (P >= End)
            return Fail(Code::UnterminatedString, End, "unterminated string opened at ", LastStringOpen());
        const uint8_t e = D[P];
        char16_t unit = 0;
        switch (e) {
        case '"': unit = u'"'; break;
        case '\\': unit = u'\\'; break;
        case '/': unit = u'/'; break;
        case 'b': unit = u'\b'; break;
        case 'f': unit = u'\f'; break;
        case 'n': unit = u'\n'; break;
        case 'r': unit = u'\r'; break;
        case 't': unit = u'\t'; break;
        case 'u': {
            ++P;
            if (End - P < 4)
                return Fail(Code::InvalidUnicodeEscape, P,
                            "invalid \\u escape: expected four hexadecimal digits, found " +
                                (P < End ? Found(P) : std::string("the end of the input")));
            unsigned v = 0;
            for (int k = 0; k < 4; ++k, ++P) {
                if (!Acceptable(P)) return false;
                if (!IsHex(D[P]))
                    return Fail(Code::InvalidUnicodeEscape, P,
                                "invalid \\u escape: expected four hexadecimal digits, found " + Found(P));
                v = v * 16 + static_cast<unsigned>(HexValue(D[P]));
            }
            if (name != nullptr) *name += static_cast<char16_t>(v);
            return true;
        }
        default: {
            if (!Acceptable(P)) return false;
            uint32_t cp = e;
            if (Utf8 && e >= 0x80) DecodeUtf8At(D, P, End, cp);
            if (IsInvisible(cp) || cp == ' ')
                return Fail(Code::InvalidEscape, P, "invalid escape: '\\' followed by " + CodePointName(cp));
            std::string shown = "invalid escape '\\";
            rtl::AppendUtf8(shown, cp);
            return Fail(Code::InvalidEscape, P, shown + "'");
        }
        }
        if (name != nullptr) *name += unit;
        ++P;
        return true;
    }

    // Where the string being read began.
    int32_t LastStringOpen() const { return FStringOpen; }

    bool Array(int depth) {
        Open.push_back({false, P});
        ++P;
        SkipWhitespace();
        if (P < End && D[P] == ']') {
            ++P;
            Open.pop_back();
            return true;
        }
        for (;;) {
            SkipWhitespace();
            if (!Value(depth)) return false;
            switch (
                AfterEntry(']', Code::ExpectedCommaOrBracket, "expected ',' or ']' after an array element")) {
            case TNext::Another: continue;
            case TNext::Closed: return true;
            case TNext::Failed: return false;
            }
        }
    }

    enum class TNext { Another, Closed, Failed };

    // After an element or a member: a comma for another entry, or Close, which ends the container.
    TNext AfterEntry(char Close, Code Fault, const char* Expected) {
        SkipWhitespace();
        if (P >= End) {
            FailAtEnd();
            return TNext::Failed;
        }
        if (D[P] == ',') {
            ++P;
            return TNext::Another;
        }
        if (D[P] == Close) {
            ++P;
            Open.pop_back();
            return TNext::Closed;
        }
        if (Acceptable(P)) Fail(Fault, P, std::string(Expected) + ", found " + Found(P));
        return TNext::Failed;
    }

    bool Object(int depth) {
        Open.push_back({true, P});
        ++P;
        SkipWhitespace();
        if (P < End && D[P] == '}') {
            ++P;
            Open.pop_back();
            return true;
        }
        // The names seen, with where each was first given (for the warnings).
        std::unordered_map<std::u16string, int32_t> names;
        for (;;) {
            SkipWhitespace();
            if (P >= End) return FailAtEnd();
            if (D[P] != '"') {
                if (!Acceptable(P)) return false;
                return Fail(Code::ExpectedMemberName, P,
                            "expected a member name in double quotes, found " + Found(P));
            }
            const int32_t nameAt = P;
            std::u16string name;
            if (!String(Warn ? &name : nullptr)) return false;
            if (Warn) {
                const auto [it, added] = names.emplace(std::move(name), nameAt);
                if (!added) {
                    std::string shown = rtl::Utf8Encode(rtl::StringView(it->first.data(), it->first.size()));
                    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
                    Warnings.push_back({nameAt,
                                        it->second,
                                        "duplicate member \"" + shown + "\": lookups return the first, at ",
                                        {}});
                }
            }
            SkipWhitespace();
            if (P >= End) return FailAtEnd();
            if (D[P] != ':') {
                if (!Acceptable(P)) return false;
                return Fail(Code::ExpectedColon, P, "expected ':' after the member name, found " + Found(P));
            }
            ++P;
            SkipWhitespace();
            if (!Value(depth)) return false;
            switch (AfterEntry('}', Code::ExpectedCommaOrBrace, "expected ',' or '}' after a member")) {
            case TNext::Another: continue;
            case TNext::Closed: return true;
            case TNext::Failed: return false;
            }
        }
    }

    int32_t FStringOpen = -1;
};

bool RangeIsValid(size_t size, int32_t offset, int32_t end) {
    return offset >= 0 && end >= offset && static_cast<size_t>(end) <= size;
}

void OutsideData(TJSONParseError& e) {
    e.Code = Code::OutsideData;
    e.Offset = 0;
    e.Line = e.Column = 1;
    e.Reason = "the range to read lies outside the data";
}

bool Check(const uint8_t* d, size_t size, int32_t offset, int32_t end, TJSONCheckOptions options,
           TJSONParseError& error, std::vector<TJSONParseWarning>* warnings) {
    error = TJSONParseError{};
    if (!RangeIsValid(size, offset, end)) {
        OutsideData(error);
        return false;
    }
    TDiagnoser diagnoser(d, offset, end, options.IsUTF8, options.Strict,
                         options.Warnings && warnings != nullptr);
    const bool ok = diagnoser.Run();
    diagnoser.Report(error);
    if (warnings != nullptr) diagnoser.ReportWarnings(*warnings);
    return ok;
}

const uint8_t* BytesOf(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

} // namespace

std::string TJSONParseError::Describe() const {
    return "line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": " + Reason;
}

bool CheckJSONText(const TBytes& Data, int32_t Offset, int32_t End, TJSONCheckOptions Options,
                   TJSONParseError& Error, std::vector<TJSONParseWarning>* Warnings) {
    return Check(Data.data(), Data.size(), Offset, End, Options, Error, Warnings);
}

bool CheckJSONText(std::string_view Utf8, TJSONCheckOptions Options, TJSONParseError& Error,
                   std::vector<TJSONParseWarning>* Warnings) {
    if (Utf8.size() > INT32_MAX) {
        Error = TJSONParseError{};
        OutsideData(Error);
        return false;
    }
    return Check(BytesOf(Utf8), Utf8.size(), 0, static_cast<int32_t>(Utf8.size()), Options, Error, Warnings);
}

TJSONParseError DiagnoseJSONText(const TBytes& Data, int32_t Offset, int32_t End, bool IsUTF8) {
    TJSONParseError error;
    TJSONCheckOptions options;
    options.IsUTF8 = IsUTF8;
    Check(Data.data(), Data.size(), Offset, End, options, error, nullptr);
    return error;
}

TJSONParseError DiagnoseJSONText(std::string_view Utf8) {
    TJSONParseError error;
    CheckJSONText(Utf8, TJSONCheckOptions{}, error);
    return error;
}

TJSONTextPosition LocateInJSONText(const uint8_t* Data, int32_t Start, int32_t Offset, bool IsUTF8) {
    TLocator locator(Data, Start, IsUTF8);
    return locator.At(Offset);
}

namespace {

// The located fault of a text the parser (or its check) has refused.
void DiagnoseRefused(const TBytes& Data, int32_t Offset, int32_t ALength, bool IsUTF8,
                     TJSONParseError& Error) {
    Error = DiagnoseJSONText(Data, Offset, ALength, IsUTF8);
    if (!Error.Failed()) {
        // Both readers follow the same grammar; should they ever differ, the text is still refused.
        Error.Code = TJSONParseErrorCode::ExpectedValue;
        Error.Offset = Offset;
        Error.Line = Error.Column = 1;
        Error.Reason = "the text is not JSON";
    }
}

} // namespace

TJSONValue* TJSONObject::ParseJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength,
                                        TJSONParseOptions Options, TJSONParseError& Error) {
    Error = TJSONParseError{};
    TJSONValue* value = nullptr;
    try {
        value = ParseJSONValue(Data, Offset, ALength, Options);
    } catch (const EJSONException&) {
        // Malformed UTF-8: the diagnosis below finds it again, located.
    }
    if (value != nullptr) return value;
    DiagnoseRefused(Data, Offset, ALength, Options.Contains(IsUTF8), Error);
    return nullptr;
}

bool TJSONObject::IsJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength, TJSONParseOptions Options,
                              TJSONParseError& Error) {
    Error = TJSONParseError{};
    try {
        if (IsJSONValue(Data, Offset, ALength, Options)) return true;
    } catch (const EJSONException&) {
        // Malformed UTF-8: the diagnosis below finds it again, located.
    }
    DiagnoseRefused(Data, Offset, ALength, Options.Contains(IsUTF8), Error);
    return false;
}

TJSONValue* TJSONObject::ParseJSONValue(std::string_view Utf8, TJSONParseError& Error, bool UseBool_) {
    if (Utf8.size() > INT32_MAX) {
        Error = TJSONParseError{};
        OutsideData(Error);
        return nullptr;
    }
    const TBytes bytes(BytesOf(Utf8), BytesOf(Utf8) + Utf8.size());
    TJSONParseOptions options{IsUTF8};
    if (UseBool_) options = options + UseBool;
    return ParseJSONValue(bytes, 0, static_cast<int32_t>(bytes.size()), options, Error);
}

} // namespace json
