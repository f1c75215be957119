// Field definitions, fields and the field list.
#include "data/Field.h"

#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/DataSet.h"
#include "data/detail/ValueText.h"
#include "rtl/Format.h"

#include <algorithm>
#include <limits>

namespace data {

using detail::SameName;

namespace {

// Room for one more entry, growing geometrically (reserve(size() + 1) alone would copy the whole
// list on every add: quadratic for a wide table).
template <class V> void RoomForOne(V& v) {
    // With the list full at 8 entries this reserves 16, then 32, so adding stays cheap on average.
    // Once it returns, the caller's next push_back does not reallocate.
    if (v.size() == v.capacity()) v.reserve(v.size() < 8 ? 8 : 2 * v.size());
}

} // namespace

// The map requires names that SameName calls equal to have equal hashes, so the folding here and
// in SameName must change together.
size_t TFieldNameHash::operator()(StringView name) const noexcept { return detail::FoldedNameHash(name); }
bool TFieldNameEqual::operator()(StringView a, StringView b) const noexcept { return SameName(a, b); }

// ---------------------------------------------------------------------------------------------
// TFieldDefs
// ---------------------------------------------------------------------------------------------
TFieldDef* TFieldDefs::Add(const String& name, TFieldType dataType, int32_t size, bool required) {
    // Checked before anything changes, so a refused duplicate leaves both the list and the
    // positions as they were.
    if (Find(name) != nullptr) throw EDatabaseError(rtl::Format(SDuplicateFieldName, {name}));
    RoomForOne(FItems);
    auto def = std::make_unique<TFieldDef>(name, dataType, size, required);
    // The size before the push is the new entry's position: with three definitions present it is
    // 3. The allocations for the list and the definition are already done, so a failure there
    // cannot leave a name pointing past the end of FItems.
    FPositions.emplace(name, FItems.size());
    FItems.push_back(std::move(def));
    return FItems.back().get();
}

TFieldDef* TFieldDefs::Items(int32_t Index) const {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // position.
    if (Index < 0 || Index >= Count()) rtl::RaiseArgumentOutOfRange();
    return FItems[static_cast<size_t>(Index)].get();
}

TFieldDef* TFieldDefs::Find(StringView name) const noexcept {
    const auto it = FPositions.find(name);
    // A stored position stays valid because definitions are only appended or all cleared together;
    // removing or reordering single entries would require FPositions to be rebuilt.
    return it != FPositions.end() ? FItems[it->second].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TField
// ---------------------------------------------------------------------------------------------
TField::TField(TDataSet* dataSet, const String& fieldName, TFieldType dataType, int32_t size)
    : FDataSet(dataSet), FFieldName(fieldName), FDataType(dataType), FSize(size) {}

int32_t TField::DataSize() const noexcept {
    // The arithmetic is done in 64 bits so that doubling cannot overflow. A wide string of size 20
    // gives 42; one of size 2000000000 gives 4000000002, which the clamp at the end cuts to
    // 2147483647.
    const int64_t n = FSize;
    int64_t bytes = 0;
    switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
    case ftOraInterval: bytes = n + 1; break;
    case ftWideString:
    case ftFixedWideChar: bytes = 2 * n + 2; break;
    case ftBytes: bytes = n; break;
    case ftVarBytes: bytes = n + 2; break;
    case ftShortint:
    case ftByte: bytes = 1; break;
    case ftSmallint:
    case ftWord:
    case ftBoolean: bytes = 2; break;
    case ftInteger:
    case ftAutoInc:
    case ftLongWord:
    case ftSingle:
    case ftDate:
    case ftTime: bytes = 4; break;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftDateTime: bytes = 8; break;
    case ftExtended: bytes = 10; break;
    case ftVariant:
    case ftTimeStamp:
    case ftOraTimeStamp: bytes = 16; break;
    case ftTimeStampOffset: bytes = 18; break;
    case ftBCD:
    case ftFMTBcd: bytes = 34; break;
    default: bytes = 0; break; // the large-object family and the types without a value
    }
    // A size near the ends of the 32-bit range must not wrap around.
    return static_cast<int32_t>(
        std::clamp<int64_t>(bytes, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The reads of this class come through here. FIndex is -1 until TFields::Add gives the field its
// place, so a field has a column to read only after it joins a list.
const TVariant& TField::Current() const { return FDataSet->FieldValue(FIndex); }

bool TField::IsNull() const { return Current().IsNull(); }

// Stores null whatever the field type, without going through the text or variant conversion.
void TField::Clear() { FDataSet->SetFieldValue(FIndex, TVariant()); }

// The text depends on the field's type as well as the value, unlike VarToStr, which sees the value
// alone.
String TField::AsString() const { return detail::ValueText(FDataType, Current()); }

void TField::SetAsString(const String& Value) {
    TVariant v;
    // The conversion fills a local value, and the row is written only after it succeeds, so text
    // that is refused leaves the row unchanged.
    if (!detail::TryTextToValue(FDataType, Value, v))
        detail::RaiseFieldValueInvalid(Value, FFieldName, FDataType);
    FDataSet->SetFieldValue(FIndex, std::move(v));
}

// Returns a copy, which outlives a change of row, unlike the reference Value gives.
TVariant TField::AsVariant() const { return Current(); }

void TField::SetAsVariant(const TVariant& Value) {
    TVariant v;
    // SetAsInteger, SetAsFloat and the other typed setters arrive here too, so what they pass is
    // converted for FDataType before it is stored.
    if (!detail::TryVariantToValue(FDataType, Value, v))
        detail::RaiseFieldValueInvalid(VarToStr(Value), FFieldName, FDataType);
    FDataSet->SetFieldValue(FIndex, std::move(v));
}

// The value converted as a field of the target type would take it.
template <class T> T TField::Read() const {
    // A type not named in this chain falls through to ftCurrency, just as it falls to AsCurrency
    // at the end, so a new result type needs a branch in both places.
    constexpr TFieldType target = std::is_same_v<T, int32_t>          ? ftInteger
                                  : std::is_same_v<T, int64_t>        ? ftLargeint
                                  : std::is_same_v<T, double>         ? ftFloat
                                  : std::is_same_v<T, bool>           ? ftBoolean
                                  : std::is_same_v<T, rtl::TDateTime> ? ftDateTime
                                                                      : ftCurrency;
    const TVariant& cur = Current();
    // Null gives the default value of T, such as 0 or false; a caller who must tell null from zero
    // asks IsNull first.
    if (cur.IsNull()) return T();
    // A date-time read as a number is its day count.
    if constexpr (std::is_same_v<T, double>)
        if (cur.VarType() == TVarType::DateTime) return cur.AsDateTime().Value();
    TVariant v;
    // A conversion that succeeds with null is refused as well, since the accessors below use
    // std::get, which throws std::bad_variant_access when the variant holds another kind.
    if (!detail::TryVariantToValue(target, cur, v) || v.IsNull())
        detail::RaiseFieldValueInvalid(AsString(), FFieldName, target);
    // A variant holds integers in 64 bits, so the 32-bit read is the one that narrows; it depends
    // on the ftInteger conversion above for its range.
    if constexpr (std::is_same_v<T, int32_t>)
        return static_cast<int32_t>(v.AsInteger());
    else if constexpr (std::is_same_v<T, int64_t>)
        return v.AsInteger();
    else if constexpr (std::is_same_v<T, double>)
        return v.AsDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return v.AsBoolean();
    else if constexpr (std::is_same_v<T, rtl::TDateTime>)
        return v.AsDateTime();
    else
        return v.AsCurrency();
}

// Read is defined in this source file, so these wrappers instantiate it for callers elsewhere.
int32_t TField::AsInteger() const { return Read<int32_t>(); }
int64_t TField::AsLargeInt() const { return Read<int64_t>(); }
double TField::AsFloat() const { return Read<double>(); }
bool TField::AsBoolean() const { return Read<bool>(); }
rtl::TDateTime TField::AsDateTime() const { return Read<rtl::TDateTime>(); }
rtl::Currency TField::AsCurrency() const { return Read<rtl::Currency>(); }

// ---------------------------------------------------------------------------------------------
// TFields
// ---------------------------------------------------------------------------------------------
TField* TFields::Fields(int32_t Index) const {
    // Count comes from FItems while the lookup uses FView, so the two lists must keep the same
    // length.
    if (Index < 0 || Index >= Count())
        throw EDatabaseError(rtl::Format(SFieldIndexOutOfRange, {Index, Count()}));
    return FView[static_cast<size_t>(Index)];
}

TField* TFields::FindField(StringView name) const noexcept {
    const auto it = FByName.find(name);
    return it != FByName.end() ? it->second : nullptr;
}

void TFields::Add(std::unique_ptr<TField> field) {
    // Taken before the pushes, so the first field gets 0 and the index matches its place in both
    // lists.
    field->FIndex = Count();
    // Room in both lists first, so that the two pushes below cannot fail half-way.
    RoomForOne(FItems);
    RoomForOne(FView);
    // This insertion can allocate and throw, so it comes before the pushes; a failure then leaves
    // the two lists equally long.
    FByName.emplace(field->FieldName(), field.get()); // an earlier field of the name stays
    // The raw pointer is taken before the next line moves the field out and leaves the parameter
    // null.
    FView.push_back(field.get());
    FItems.push_back(std::move(field));
}

// The view and the name map point at fields owned by FItems, so they are emptied before the fields
// are destroyed. Pointers obtained earlier from Fields or FindField dangle afterwards.
void TFields::Clear() noexcept {
    FView.clear();
    FByName.clear();
    FItems.clear();
}

} // namespace data
