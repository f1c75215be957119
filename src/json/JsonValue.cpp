// The value model: construction, lookup, detaching, copying and destruction of nodes.
#include "json/JsonValue.h"

#include "json/JsonNumber.h"
#include "json/detail/JsonAccess.h"
#include "json/detail/JsonDocument.h"
#include "json/detail/JsonNodePool.h"
#include "rtl/FloatConv.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

namespace json {

// ---------------------------------------------------------------------------------------------
// TJSONAncestor
// ---------------------------------------------------------------------------------------------
void* TJSONAncestor::operator new(std::size_t size) { return detail::AllocateNode(size); }
void TJSONAncestor::operator delete(void* p, std::size_t size) noexcept { detail::FreeNode(p, size); }

// ---------------------------------------------------------------------------------------------
// TJSONString and TJSONNumber
// ---------------------------------------------------------------------------------------------
TJSONString::TJSONString(const String& Value) : TJSONValue(TJSONKind::PlainString) {
    FStrBuffer.Assign(Value);
}

void TJSONString::AddChar(rtl::Char Ch) { FStrBuffer.Append(Ch); }

TJSONText::TJSONText(std::string_view s) : FDecoded(rtl::Utf8Decode(s)), FView(FDecoded) {}

TJSONString* TJSONString::Clone() const {
    std::unique_ptr<TJSONString> copy(new TJSONString());
    copy->FStrBuffer.AssignFrom(FStrBuffer); // may need memory for a long text
    return copy.release();
}

namespace {

// The decimal digits of an integer as a number text.
void AssignInteger(TJSONTextBuffer& text, int64_t v) {
    uint8_t buf[24];
    uint8_t* p = buf + sizeof buf;
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        *--p = static_cast<uint8_t>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (v < 0) *--p = '-';
    text.Assign8(p, static_cast<size_t>(buf + sizeof buf - p));
}

} // namespace

TJSONNumber::TJSONNumber() : TJSONString(TJSONKind::Number) { FStrBuffer.InitEmpty(); }
TJSONNumber::TJSONNumber(double Value) : TJSONString(TJSONKind::Number) {
    FStrBuffer.Assign(FormatJsonNumber(Value));
}
TJSONNumber::TJSONNumber(int32_t Value) : TJSONString(TJSONKind::Number) { AssignInteger(FStrBuffer, Value); }
TJSONNumber::TJSONNumber(int64_t Value) : TJSONString(TJSONKind::Number) { AssignInteger(FStrBuffer, Value); }
TJSONNumber::TJSONNumber(const String& Value) : TJSONString(TJSONKind::Number) { FStrBuffer.Assign(Value); }

TJSONNumber* TJSONNumber::Clone() const {
    std::unique_ptr<TJSONNumber> copy(new TJSONNumber());
    copy->FStrBuffer.AssignFrom(FStrBuffer);
    return copy.release();
}

namespace {

// A number text of the plain form [-]digits[.digits] read into its parts: sign, the digits as one
// integer, how many there are and how many follow the point (-1 without a point). False for any
// other text and for more than 18 digits (the integer always fits 64 bits).
struct PlainDecimal {
    bool negative = false;
    uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;
};

// Reads the characters of a plain decimal one at a time from next(), which gives a digit's value,
// kMinus, kPoint or another value for any other character, then kEnd.
template <class Next> bool ReadPlainDecimalFrom(size_t n, Next next, PlainDecimal& d) {
    constexpr unsigned kMinus = TJSONTextBuffer::kPackedMinus, kPoint = TJSONTextBuffer::kPackedPoint;
    unsigned c = n > 0 ? next() : 99;
    if (c == kMinus) d.negative = true, --n, c = n > 0 ? next() : 99;
    if (n == 0 || n > 19) return false; // 18 digits and a point at most (19 digits are refused below)
    uint64_t mantissa = 0;
    size_t i = 0;
    for (; c < 10; c = ++i < n ? next() : 99) mantissa = mantissa * 10 + c;
    const int integerDigits = static_cast<int>(i);
    if (integerDigits == 0) return false;
    if (i < n) {
        if (c != kPoint) return false;
        const size_t fraction = ++i;
        for (c = i < n ? next() : 99; c < 10; c = ++i < n ? next() : 99) mantissa = mantissa * 10 + c;
        if (i != n || i == fraction) return false;
        d.fraction = static_cast<int>(i - fraction);
    }
    d.mantissa = mantissa;
    d.digits = integerDigits + (d.fraction > 0 ? d.fraction : 0);
    return d.digits <= 18;
}

// As ReadPlainDecimalFrom, for the codes of a packed text one a byte: two digits at a time, which
// halves the chain of multiplications a long number waits on.
inline size_t ReadPackedDigits(const uint8_t* codes, size_t i, size_t n, uint64_t& mantissa) {
    while (i + 1 < n && codes[i] < 10 && codes[i + 1] < 10) {
        mantissa = mantissa * 100 + codes[i] * 10u + codes[i + 1];
        i += 2;
    }
    if (i < n && codes[i] < 10) mantissa = mantissa * 10 + codes[i++];
    return i;
}

inline bool ReadPackedDecimal(const uint8_t* codes, size_t n, PlainDecimal& d) {
    size_t i = 0;
    if (n > 0 && codes[0] == TJSONTextBuffer::kPackedMinus) d.negative = true, i = 1;
    if (n == i || n - i > 19) return false; // as ReadPlainDecimalFrom
    uint64_t mantissa = 0;
    const size_t start = i;
    i = ReadPackedDigits(codes, i, n, mantissa);
    const int integerDigits = static_cast<int>(i - start);
    if (integerDigits == 0) return false;
    if (i < n) {
        if (codes[i] != TJSONTextBuffer::kPackedPoint) return false;
        const size_t fraction = ++i;
        i = ReadPackedDigits(codes, i, n, mantissa);
        if (i != n || i == fraction) return false;
        d.fraction = static_cast<int>(i - fraction);
    }
    d.mantissa = mantissa;
    d.digits = integerDigits + (d.fraction > 0 ? d.fraction : 0);
    return d.digits <= 18;
}

// Text: the stored text of a number node (TJSONTextBuffer) or of a document's entry
// (EntryNumberText): the same readers over the same bytes.
template <class Text> bool ReadPlainDecimal(const Text& text, PlainDecimal& d) {
    const uint8_t* p;
    size_t n;
    if (text.PackedNumber(p, n)) { // straight from the packed codes, split a byte at a time
        uint8_t codes[32];
        if (n > sizeof codes) return false; // more than 18 digits
        for (size_t k = 0; k < n; k += 2) {
            codes[k] = p[k / 2] & 15;
            codes[k + 1] = p[k / 2] >> 4;
        }
        return ReadPackedDecimal(codes, n, d);
    }
    const TJSONTextView view = text.View();
    if (view.IsWide()) return false;
    const uint8_t* b = view.Bytes();
    return ReadPlainDecimalFrom(
        view.size(),
        [&b]() -> unsigned {
            const unsigned c = *b++;
            return c - '0' < 10 ? c - '0'
                   : c == '-'   ? TJSONTextBuffer::kPackedMinus
                   : c == '.'   ? TJSONTextBuffer::kPackedPoint
                                : 99;
        },
        d);
}

// A text of the JSON number grammar ([-]digits[.digits][(e|E)[+|-]digits]) read by the standard
// library's exact conversion; false for any other text and for a magnitude outside the range of
// a double, which the general reader handles. For these texts the general reader hands the same
// characters, without the sign, to the same conversion and then applies the sign: the same value.
bool ReadGrammarDouble(const TJSONTextView& view, double& value) {
    if (view.IsWide()) return false;
    const char* p = reinterpret_cast<const char*>(view.Bytes());
    const char* const end = p + view.size();
    const char* q = p;
    auto digits = [&q, end] {
        const char* start = q;
        while (q < end && static_cast<unsigned>(*q - '0') < 10) ++q;
        return q > start;
    };
    if (q < end && *q == '-') ++q;
    if (!digits()) return false;
    if (q < end && *q == '.' && (++q, !digits())) return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (!digits()) return false;
    }
    if (q != end) return false;
    const auto r = std::from_chars(p, end, value, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == end;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The quotient of a plain decimal of up to 18 digits by its power of ten, correctly rounded to a
// double, computed in the x87 extended format; false where that cannot be vouched for (another
// long double, or a quotient on which the final rounding could go either way).
//
// The integer (below 2^60) and 10^f (f <= 18; 5^18 < 2^64) are exact in the 64-bit significand,
// so the division rounds once, to q within half a unit of the 64th bit of the exact quotient x.
// Rounding q to a double then gives the double nearest to x unless a midpoint between two
// doubles separates them; midpoints lie on q's grid, so that can only be when q is one, its low
// 11 bits 0x400. Those (and their neighbours, for margin) go to the exact conversion.
bool ExtendedQuotient(uint64_t mantissa, int fraction, double& value) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__FAST_MATH__)
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        static const bool extendedPrecision = [] {
            volatile long double one = 1.0L, tiny = 0x1p-63L; // set apart by 64-bit division only
            return one + tiny != one;
        }();
        static constexpr long double kPowersOfTenExtended[] = {
            1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
        if (!extendedPrecision || fraction < 1 || fraction > 18) return false;
        const long double q = static_cast<long double>(mantissa) / kPowersOfTenExtended[fraction];
        uint64_t significand;
        std::memcpy(&significand, &q, sizeof significand);
        const unsigned low = significand & 0x7FF;
        if (low - 0x3FF <= 2) return false;
        value = static_cast<double>(q);
        return true;
    }
#endif
    (void)mantissa, (void)fraction, (void)value;
    return false;
}

template <class Text> double NumberAsDouble(const Text& text) {
    PlainDecimal d;
    const bool plain = ReadPlainDecimal(text, d);
    if (plain && (d.fraction < 0 || d.digits <= 15)) {
        double v = static_cast<double>(d.mantissa);
        if (d.fraction > 0) v /= kPowersOfTen[d.fraction];
        return d.negative ? -v : v;
    }
    double v;
    if (plain && d.fraction > 0 && ExtendedQuotient(d.mantissa, d.fraction, v)) // 16-18 digits
        return d.negative ? -v : v;
    if (ReadGrammarDouble(text.View(), v)) return v;
    return text.WithUnits([](StringView units) { return ScanJsonNumber(units); });
}
template <class Text> int32_t NumberAsInt(const Text& text) {
    PlainDecimal d;
    if (ReadPlainDecimal(text, d) && d.fraction < 0 && d.digits <= 9)
        return d.negative ? -static_cast<int32_t>(d.mantissa) : static_cast<int32_t>(d.mantissa);
    return text.WithUnits([](StringView units) { return rtl::StrToInt(units); });
}
template <class Text> int64_t NumberAsInt64(const Text& text) {
    PlainDecimal d;
    if (ReadPlainDecimal(text, d) && d.fraction < 0)
        return d.negative ? -static_cast<int64_t>(d.mantissa) : static_cast<int64_t>(d.mantissa);
    return text.WithUnits([](StringView units) { return rtl::StrToInt64(units); });
}

// The text of a Number entry seen as the readers above see a node's text buffer: a packed text
// read from its codes, any other from its view.
class EntryNumberText {
public:
    EntryNumberText(const detail::TJSONDocument& doc, uint32_t entry) noexcept : FDoc(doc), FEntry(entry) {}
    bool PackedNumber(const uint8_t*& p, size_t& n) const noexcept {
        const detail::TJSONEntry& e = FDoc.Entry(FEntry);
        if (e.Form() != detail::TJSONTextForm::Nibble) return false;
        p = e.Raw + 2;
        n = e.InlineLength();
        return true;
    }
    TJSONTextView View() const noexcept { return FDoc.Text(FEntry); }
    template <class F> decltype(auto) WithUnits(F&& f) const {
        const TJSONTextView view = View();
        return view.WithUnits(std::forward<F>(f));
    }

private:
    const detail::TJSONDocument& FDoc;
    uint32_t FEntry;
};

} // namespace

// The readers take the common plain texts straight from the stored bytes, and any other text
// through the general readers on the text seen in place or copied to the stack (WithUnits): a
// number is read without allocating, and the result is always that of the general reader. An
// integer of at most 18 digits is exact in 64 bits, and its conversion to double rounds once,
// to nearest, as the general reader does; so does the quotient of two doubles that hold their
// integers exactly (at most 15 digits over a power of ten up to 10^22), and, for 16 to 18 digits
// with a point, the extended quotient where it vouches for its rounding (ExtendedQuotient). Other
// texts of the JSON grammar go to the exact conversion directly (ReadGrammarDouble). A document's
// Number entry is read by the same code (detail::EntryAsDouble and its kin, for WalkJSON).
double TJSONNumber::AsDouble() const { return NumberAsDouble(FStrBuffer); }
int32_t TJSONNumber::AsInt() const { return NumberAsInt(FStrBuffer); }
int64_t TJSONNumber::AsInt64() const { return NumberAsInt64(FStrBuffer); }

namespace detail {
double EntryAsDouble(const TJSONDocument& doc, uint32_t entry) {
    return NumberAsDouble(EntryNumberText(doc, entry));
}
int32_t EntryAsInt(const TJSONDocument& doc, uint32_t entry) {
    return NumberAsInt(EntryNumberText(doc, entry));
}
int64_t EntryAsInt64(const TJSONDocument& doc, uint32_t entry) {
    return NumberAsInt64(EntryNumberText(doc, entry));
}
} // namespace detail

String TJSONNumber::Value() const {
    return FStrBuffer.WithUnits([](StringView text) {
        // Long integer texts keep all their digits: a double would round them to 15.
        if (text.size() >= 12 && text.find(JsonNumberFormat().DecimalSeparator) == StringView::npos) {
            int64_t v;
            if (rtl::TryStrToInt64(text, v)) return rtl::IntToStr(v);
            // Not a 64-bit integer (an exponent, too many digits): read as a floating number below.
        }
        return rtl::FloatToStrGeneral(ScanJsonNumber(text), 15, rtl::FormatSettings());
    });
}

// ---------------------------------------------------------------------------------------------
// TJSONBool, TJSONTrue, TJSONFalse, TJSONNull
// ---------------------------------------------------------------------------------------------
TJSONBool* TJSONBool::Clone() const { return new TJSONBool(FValue); }
TJSONTrue* TJSONTrue::Clone() const { return new TJSONTrue(); }
TJSONFalse* TJSONFalse::Clone() const { return new TJSONFalse(); }
TJSONNull* TJSONNull::Clone() const { return new TJSONNull(); }

// ---------------------------------------------------------------------------------------------
// TJSONPair
// ---------------------------------------------------------------------------------------------
TJSONPair::TJSONPair(TJSONString* Str, TJSONValue* Value) noexcept
    : TJSONAncestor(TJSONKind::Pair), FJsonString(Str), FJsonValue(Value) {}

TJSONPair::TJSONPair(const String& Str, TJSONValue* Value) : TJSONAncestor(TJSONKind::Pair) {
    FJsonString = new TJSONString(Str);
    FJsonValue = Value;
}

TJSONPair::TJSONPair(const String& Str, const String& Value) : TJSONAncestor(TJSONKind::Pair) {
    auto name = std::make_unique<TJSONString>(Str);
    FJsonValue = new TJSONString(Value);
    FJsonString = name.release();
}

TJSONPair::~TJSONPair() {
    delete FJsonString;
    if (FJsonValue != nullptr && FJsonValue->GetOwned()) delete FJsonValue;
}

void TJSONPair::SetJsonString(TJSONString* Value) noexcept {
    if (Value != nullptr) FJsonString = Value;
}

void TJSONPair::SetJsonValue(TJSONValue* Value) noexcept {
    if (Value != nullptr) FJsonValue = Value;
}

void TJSONPair::AppendChild(TJSONAncestor* Child) {
    if (FJsonString == nullptr)
        FJsonString = static_cast<TJSONString*>(Child);
    else
        FJsonValue = static_cast<TJSONValue*>(Child);
}

TJSONPair* TJSONPair::Clone() const {
    std::unique_ptr<TJSONString> name(FJsonString != nullptr ? FJsonString->Clone() : nullptr);
    std::unique_ptr<TJSONValue> value(FJsonValue != nullptr ? FJsonValue->Clone() : nullptr);
    // The pair's memory is taken before the copies are handed over, so a failure there frees them.
    auto* pair = new TJSONPair();
    pair->FJsonString = name.release();
    pair->FJsonValue = value.release();
    return pair;
}

// ---------------------------------------------------------------------------------------------
// TJSONObject
// ---------------------------------------------------------------------------------------------
namespace {

// Appends a node made for the container; it is destroyed if the list cannot grow.
template <class List, class Node> void AddOwned(List& list, Node* node) {
    std::unique_ptr<Node> guard(node);
    list.Add(node);
    guard.release();
}

} // namespace

TJSONObject::TJSONObject(TJSONPair* Pair) : TJSONValue(TJSONKind::Object) { AddPair(Pair); }

TJSONObject::~TJSONObject() {
    if (FLazy.load(std::memory_order_relaxed) != 0)
        static_cast<detail::TJSONDocument*>(FMembers.Parked())->Release();
    for (TJSONPair* p : FMembers)
        if (p->GetOwned()) delete p;
}

TJSONObject* TJSONObject::AddPair(TJSONPair* Pair) {
    if (Pair != nullptr) Members().Add(Pair);
    return this;
}

namespace {

// Appends a pair made around the caller's nodes. Should the list fail to grow, the pair is freed
// without the nodes that are still the caller's (the value always, the name when it was given).
void AddMadePair(TJSONPairList& members, TJSONPair* pair, bool nameIsCallers) {
    try {
        members.Add(pair);
    } catch (...) {
        if (nameIsCallers) detail::TJsonAccess::SetName(pair, nullptr);
        detail::TJsonAccess::SetValue(pair, nullptr);
        delete pair;
        throw;
    }
}

// A node refused by AddPair was handed over all the same: it is destroyed as its container would
// have destroyed it, unless its flag was cleared.
void DropRefused(TJSONAncestor* node) noexcept {
    if (node != nullptr && node->GetOwned()) delete node;
}

} // namespace

TJSONObject* TJSONObject::AddPair(TJSONString* Str, TJSONValue* Val) {
    if (Str != nullptr && Val != nullptr) {
        AddMadePair(Members(), new TJSONPair(Str, Val), true);
    } else {
        DropRefused(Str);
        DropRefused(Val);
    }
    return this;
}

TJSONObject* TJSONObject::AddPair(const TJSONText& Str, TJSONValue* Val) {
    if (!Str.Empty() && Val != nullptr)
        AddMadePair(Members(), new TJSONPair(String(Str.View()), Val), false);
    else
        DropRefused(Val);
    return this;
}

TJSONObject* TJSONObject::AddPair(const TJSONText& Str, const TJSONText& Val) {
    if (!Str.Empty() && !Val.Empty())
        AddOwned(Members(), new TJSONPair(String(Str.View()), String(Val.View())));
    return this;
}

TJSONPair* TJSONObject::Get(int32_t Index) const {
    const TJSONPairList& members = Members();
    return Index >= 0 && Index < members.Count() ? members[Index] : nullptr;
}

TJSONPair* TJSONObject::Get(StringView Name) const {
    for (TJSONPair* p : Members()) {
        const TJSONString* name = p->JsonString();
        if (name != nullptr && name->Equals(Name)) return p;
    }
    return nullptr;
}

TJSONValue* TJSONObject::GetValue(StringView Name) const {
    const TJSONPair* p = Get(Name);
    return p != nullptr ? p->JsonValue() : nullptr;
}

TJSONPair* TJSONObject::RemovePair(StringView PairName) {
    TJSONPair* p = Get(PairName);
    if (p != nullptr) FMembers.Delete(FMembers.IndexOf(p));
    return p;
}

void TJSONObject::SetPairs(TJSONPairList* AList) noexcept {
    if (AList == nullptr || AList == &FMembers) return;
    if (FLazy.load(std::memory_order_relaxed) != 0) {
        static_cast<detail::TJSONDocument*>(FMembers.Parked())->Release();
        FLazy.store(0, std::memory_order_relaxed);
    }
    FMembers.TakeFrom(*AList);
    delete AList;
}

TJSONPairEnumerator* TJSONObject::GetEnumerator() { return new TJSONPairEnumerator(&Members()); }

void TJSONObject::AppendChild(TJSONAncestor* Child) { Members().Add(static_cast<TJSONPair*>(Child)); }

TJSONObject* TJSONObject::Clone() const {
    if (TJSONValue* shared = detail::CloneLazy(this)) return static_cast<TJSONObject*>(shared);
    auto copy = std::make_unique<TJSONObject>();
    const TJSONPairList& members = Members();
    copy->FMembers.ReserveExact(static_cast<uint32_t>(members.Count()));
    for (const TJSONPair* p : members) AddOwned(copy->FMembers, p->Clone());
    return copy.release();
}

// ---------------------------------------------------------------------------------------------
// TJSONArray
// ---------------------------------------------------------------------------------------------
TJSONArray::TJSONArray(TJSONValue* FirstElem) : TJSONValue(TJSONKind::Array) { AddElement(FirstElem); }

TJSONArray::TJSONArray(TJSONValue* FirstElem, TJSONValue* SecondElem) : TJSONValue(TJSONKind::Array) {
    AddElement(FirstElem);
    AddElement(SecondElem);
}

TJSONArray::TJSONArray(const String& FirstElem, const String& SecondElem) : TJSONValue(TJSONKind::Array) {
    Add(FirstElem);
    Add(SecondElem);
}

TJSONArray::~TJSONArray() {
    if (FLazy.load(std::memory_order_relaxed) != 0)
        static_cast<detail::TJSONDocument*>(FElements.Parked())->Release();
    for (TJSONValue* v : FElements)
        if (v->GetOwned()) delete v;
}

TJSONArray* TJSONArray::AddElement(TJSONValue* Element) {
    if (Element != nullptr) Elements().Add(Element);
    return this;
}

TJSONArray* TJSONArray::Add(const TJSONText& Element) {
    AddOwned(Elements(), new TJSONString(String(Element.View())));
    return this;
}

TJSONArray* TJSONArray::Add(int32_t Element) {
    AddOwned(Elements(), new TJSONNumber(Element));
    return this;
}

TJSONArray* TJSONArray::Add(double Element) {
    AddOwned(Elements(), new TJSONNumber(Element));
    return this;
}

TJSONArray* TJSONArray::AddInteger(int64_t Element) {
    AddOwned(Elements(), new TJSONNumber(Element));
    return this;
}

TJSONArray* TJSONArray::AddUnsigned(uint64_t Element) {
    if (Element <= static_cast<uint64_t>(INT64_MAX)) return AddInteger(static_cast<int64_t>(Element));
    auto* number = new TJSONNumber();
    AddOwned(Elements(), number);
    for (char c : std::to_string(Element)) number->AddChar(static_cast<rtl::Char>(c));
    return this;
}

TJSONArray* TJSONArray::AddBool(bool Element) {
    if (Element)
        AddOwned(Elements(), new TJSONTrue());
    else
        AddOwned(Elements(), new TJSONFalse());
    return this;
}

TJSONArray* TJSONArray::Add(TJSONObject* Element) {
    if (Element != nullptr)
        Elements().Add(Element);
    else
        AddOwned(Elements(), new TJSONNull());
    return this;
}

TJSONArray* TJSONArray::Add(TJSONArray* Element) {
    if (Element != nullptr) Elements().Add(Element);
    return this;
}

TJSONValue* TJSONArray::Get(int32_t Index) const {
    const TJSONValueList& elements = Elements();
    return Index >= 0 && Index < elements.Count() ? elements[Index] : nullptr;
}

TJSONValue* TJSONArray::Remove(int32_t Index) {
    TJSONValue* v = Get(Index);
    // Detached by identity: the first entry that is this same node.
    if (v != nullptr) FElements.Delete(FElements.IndexOf(v));
    return v;
}

TJSONValue* TJSONArray::TakeFirst() {
    TJSONValueList& elements = Elements();
    TJSONValue* v = elements.Items(0);
    elements.Delete(0);
    return v;
}

void TJSONArray::SetElements(TJSONValueList* AList) noexcept {
    if (AList == nullptr || AList == &FElements) return;
    if (FLazy.load(std::memory_order_relaxed) != 0) {
        static_cast<detail::TJSONDocument*>(FElements.Parked())->Release();
        FLazy.store(0, std::memory_order_relaxed);
    }
    FElements.TakeFrom(*AList);
    delete AList;
}

TJSONArrayEnumerator* TJSONArray::GetEnumerator() { return new TJSONArrayEnumerator(this); }

void TJSONArray::AppendChild(TJSONAncestor* Child) { Elements().Add(static_cast<TJSONValue*>(Child)); }

TJSONArray* TJSONArray::Clone() const {
    if (TJSONValue* shared = detail::CloneLazy(this)) return static_cast<TJSONArray*>(shared);
    auto copy = std::make_unique<TJSONArray>();
    const TJSONValueList& elements = Elements();
    copy->FElements.ReserveExact(static_cast<uint32_t>(elements.Count()));
    for (const TJSONValue* v : elements) AddOwned(copy->FElements, v->Clone());
    return copy.release();
}

// ---------------------------------------------------------------------------------------------
// Enumerators
// ---------------------------------------------------------------------------------------------
bool TJSONPairEnumerator::MoveNext() noexcept {
    if (FIndex < FList->Count() - 1) {
        ++FIndex;
        return true;
    }
    return false;
}

TJSONPair* TJSONPairEnumerator::GetCurrent() const { return FList->Items(FIndex); }

bool TJSONArrayEnumerator::MoveNext() noexcept {
    if (FIndex < FArray->Count() - 1) {
        ++FIndex;
        return true;
    }
    return false;
}

// Node sizes the memory layout is built around (see JsonTextBuffer.h and JsonList.h).
static_assert(sizeof(TJSONString) == 24 && sizeof(TJSONNumber) == 24);
static_assert(sizeof(TJSONBool) == 16 && sizeof(TJSONNull) == 16);
static_assert(sizeof(TJSONPair) == 32);
static_assert(sizeof(TJSONObject) == 40 && sizeof(TJSONArray) == 40);

} // namespace json
