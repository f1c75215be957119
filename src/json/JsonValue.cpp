// The value model: construction, lookup, detaching, copying and destruction of nodes.
#include "json/JsonValue.h"

#include "json/JsonNumber.h"
#include "json/detail/JsonAccess.h"
#include "json/detail/JsonNodePool.h"
#include "rtl/FloatConv.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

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

double TJSONNumber::AsDouble() const { return ScanJsonNumber(FStrBuffer.ToString()); }
int32_t TJSONNumber::AsInt() const { return rtl::StrToInt(FStrBuffer.ToString()); }
int64_t TJSONNumber::AsInt64() const { return rtl::StrToInt64(FStrBuffer.ToString()); }

String TJSONNumber::Value() const {
    // Short texts (all that a parsed number holds, but for long digit strings) are read from a
    // copy on the stack rather than a new string.
    char16_t local[32];
    String owned;
    StringView text = FStrBuffer.Visit([&](const auto* p, size_t n) -> StringView {
        if (n > sizeof local / sizeof local[0]) {
            owned.assign(p, p + n);
            return owned;
        }
        for (size_t i = 0; i < n; ++i) local[i] = p[i];
        return StringView(local, n);
    });
    // Long integer texts keep all their digits: a double would round them to 15.
    if (text.size() >= 12 && text.find(JsonNumberFormat().DecimalSeparator) == StringView::npos) {
        int64_t v;
        if (rtl::TryStrToInt64(text, v)) return rtl::IntToStr(v);
        // Not a 64-bit integer (an exponent, too many digits): read as a floating number below.
    }
    return rtl::FloatToStrGeneral(ScanJsonNumber(text), 15, rtl::FormatSettings());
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
    for (TJSONPair* p : FMembers)
        if (p->GetOwned()) delete p;
}

TJSONObject* TJSONObject::AddPair(TJSONPair* Pair) {
    if (Pair != nullptr) FMembers.Add(Pair);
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
        AddMadePair(FMembers, new TJSONPair(Str, Val), true);
    } else {
        DropRefused(Str);
        DropRefused(Val);
    }
    return this;
}

TJSONObject* TJSONObject::AddPair(const TJSONText& Str, TJSONValue* Val) {
    if (!Str.Empty() && Val != nullptr)
        AddMadePair(FMembers, new TJSONPair(String(Str.View()), Val), false);
    else
        DropRefused(Val);
    return this;
}

TJSONObject* TJSONObject::AddPair(const TJSONText& Str, const TJSONText& Val) {
    if (!Str.Empty() && !Val.Empty())
        AddOwned(FMembers, new TJSONPair(String(Str.View()), String(Val.View())));
    return this;
}

TJSONPair* TJSONObject::Get(int32_t Index) const noexcept {
    return Index >= 0 && Index < FMembers.Count() ? FMembers[Index] : nullptr;
}

TJSONPair* TJSONObject::Get(StringView Name) const noexcept {
    for (TJSONPair* p : FMembers) {
        const TJSONString* name = p->JsonString();
        if (name != nullptr && name->Equals(Name)) return p;
    }
    return nullptr;
}

TJSONValue* TJSONObject::GetValue(StringView Name) const noexcept {
    const TJSONPair* p = Get(Name);
    return p != nullptr ? p->JsonValue() : nullptr;
}

TJSONPair* TJSONObject::RemovePair(StringView PairName) noexcept {
    TJSONPair* p = Get(PairName);
    if (p != nullptr) FMembers.Delete(FMembers.IndexOf(p));
    return p;
}

void TJSONObject::SetPairs(TJSONPairList* AList) noexcept {
    if (AList == nullptr || AList == &FMembers) return;
    FMembers.TakeFrom(*AList);
    delete AList;
}

TJSONPairEnumerator* TJSONObject::GetEnumerator() { return new TJSONPairEnumerator(&FMembers); }

void TJSONObject::AppendChild(TJSONAncestor* Child) { FMembers.Add(static_cast<TJSONPair*>(Child)); }

TJSONObject* TJSONObject::Clone() const {
    auto copy = std::make_unique<TJSONObject>();
    for (const TJSONPair* p : FMembers) AddOwned(copy->FMembers, p->Clone());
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
    for (TJSONValue* v : FElements)
        if (v->GetOwned()) delete v;
}

TJSONArray* TJSONArray::AddElement(TJSONValue* Element) {
    if (Element != nullptr) FElements.Add(Element);
    return this;
}

TJSONArray* TJSONArray::Add(const TJSONText& Element) {
    AddOwned(FElements, new TJSONString(String(Element.View())));
    return this;
}

TJSONArray* TJSONArray::Add(int32_t Element) {
    AddOwned(FElements, new TJSONNumber(Element));
    return this;
}

TJSONArray* TJSONArray::Add(double Element) {
    AddOwned(FElements, new TJSONNumber(Element));
    return this;
}

TJSONArray* TJSONArray::AddInteger(int64_t Element) {
    AddOwned(FElements, new TJSONNumber(Element));
    return this;
}

TJSONArray* TJSONArray::AddUnsigned(uint64_t Element) {
    if (Element <= static_cast<uint64_t>(INT64_MAX)) return AddInteger(static_cast<int64_t>(Element));
    auto* number = new TJSONNumber();
    AddOwned(FElements, number);
    for (char c : std::to_string(Element)) number->AddChar(static_cast<rtl::Char>(c));
    return this;
}

TJSONArray* TJSONArray::AddBool(bool Element) {
    if (Element)
        AddOwned(FElements, new TJSONTrue());
    else
        AddOwned(FElements, new TJSONFalse());
    return this;
}

TJSONArray* TJSONArray::Add(TJSONObject* Element) {
    if (Element != nullptr)
        FElements.Add(Element);
    else
        AddOwned(FElements, new TJSONNull());
    return this;
}

TJSONArray* TJSONArray::Add(TJSONArray* Element) {
    if (Element != nullptr) FElements.Add(Element);
    return this;
}

TJSONValue* TJSONArray::Get(int32_t Index) const noexcept {
    return Index >= 0 && Index < FElements.Count() ? FElements[Index] : nullptr;
}

TJSONValue* TJSONArray::Remove(int32_t Index) noexcept {
    TJSONValue* v = Get(Index);
    // Detached by identity: the first entry that is this same node.
    if (v != nullptr) FElements.Delete(FElements.IndexOf(v));
    return v;
}

TJSONValue* TJSONArray::TakeFirst() {
    TJSONValue* v = FElements.Items(0);
    FElements.Delete(0);
    return v;
}

void TJSONArray::SetElements(TJSONValueList* AList) noexcept {
    if (AList == nullptr || AList == &FElements) return;
    FElements.TakeFrom(*AList);
    delete AList;
}

TJSONArrayEnumerator* TJSONArray::GetEnumerator() { return new TJSONArrayEnumerator(this); }

void TJSONArray::AppendChild(TJSONAncestor* Child) { FElements.Add(static_cast<TJSONValue*>(Child)); }

TJSONArray* TJSONArray::Clone() const {
    auto copy = std::make_unique<TJSONArray>();
    for (const TJSONValue* v : FElements) AddOwned(copy->FElements, v->Clone());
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
