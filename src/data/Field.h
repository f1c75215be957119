// Fields and field definitions: TFieldDef and TFieldDefs (what opening a dataset makes fields
// from), TField (one column's value in the dataset's current row) and TFields (a dataset's fields
// in order).
#pragma once

#include "data/FieldTypes.h"
#include "data/Variant.h"
#include "rtl/Object.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace data {

class TDataSet;

// Hashing and equality of field names without regard to letter case (as FindField matches them),
// for lookups by a StringView without making a folded copy.
struct TFieldNameHash {
    using is_transparent = void;
    size_t operator()(StringView name) const noexcept;
};
struct TFieldNameEqual {
    using is_transparent = void;
    bool operator()(StringView a, StringView b) const noexcept;
};
template <class T> using TFieldNameMap = std::unordered_map<String, T, TFieldNameHash, TFieldNameEqual>;

// ---------------------------------------------------------------------------------------------
// Field definitions
// ---------------------------------------------------------------------------------------------
class TFieldDef {
public:
    TFieldDef(const String& name, TFieldType dataType, int32_t size, bool required)
        : FName(name), FDataType(dataType), FSize(size), FRequired(required) {}

    const String& Name() const noexcept { return FName; }
    TFieldType DataType() const noexcept { return FDataType; }
    int32_t Size() const noexcept { return FSize; }
    bool Required() const noexcept { return FRequired; }

private:
    String FName;
    TFieldType FDataType;
    int32_t FSize;
    bool FRequired;
};

class TFieldDefs {
public:
    // A nesting count of changes in progress; every BeginUpdate is matched by one EndUpdate.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate() noexcept {
        if (FUpdateCount > 0) --FUpdateCount;
    }
    int32_t UpdateCount() const noexcept { return FUpdateCount; }

    void Clear() noexcept {
        FItems.clear();
        FPositions.clear();
    }
    // Adds a definition; a name already defined (without regard to letter case) raises
    // EDatabaseError. Any type and size are taken here; opening refuses what it cannot hold.
    TFieldDef* Add(const String& name, TFieldType dataType, int32_t size = 0, bool required = false);

    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    // The definition at Index; an index out of range raises EArgumentOutOfRangeException.
    TFieldDef* Items(int32_t Index) const;
    // The definition of that name (without regard to letter case), or nullptr.
    TFieldDef* Find(StringView name) const noexcept;

private:
    std::vector<std::unique_ptr<TFieldDef>> FItems;
    // The position of each name, so that a name of a wide table is found at once.
    TFieldNameMap<size_t> FPositions;
    int32_t FUpdateCount = 0;
};

// ---------------------------------------------------------------------------------------------
// TField: reads and writes its column of the dataset's current row (the row being appended or
// edited, else the row the cursor stands on). Values are converted with the same texts on every
// machine (see Variant.h); text the field cannot take raises EConvertError naming the text and
// the field. The empty text sets null, except in text and variant fields.
// ---------------------------------------------------------------------------------------------
class TField : public rtl::TObject {
public:
    TField(TDataSet* dataSet, const String& fieldName, TFieldType dataType, int32_t size);

    TDataSet* DataSet() const noexcept { return FDataSet; }
    const String& FieldName() const noexcept { return FFieldName; }
    TFieldType DataType() const noexcept { return FDataType; }
    // The declared size: characters of a text field, bytes of a byte field; 0 for the others.
    int32_t Size() const noexcept { return FSize; }
    // The bytes the value takes in a record: n + 1 for an 8-bit text field of size n, 2n + 2 for
    // a wide one, 0 for the large-object family, the width of the binary value for the others.
    int32_t DataSize() const noexcept;
    // Position in the dataset's fields, from 0.
    int32_t Index() const noexcept { return FIndex; }

    bool IsNull() const;
    void Clear();

    String AsString() const;
    void SetAsString(const String& Value);
    TVariant AsVariant() const;
    // The current value as the row holds it (of the field's kind), without a copy; valid until
    // the row changes.
    const TVariant& Value() const { return Current(); }
    void SetAsVariant(const TVariant& Value);

    // Typed access; a null value reads as 0, false, the empty text; an impossible conversion
    // raises EConvertError.
    int32_t AsInteger() const;
    void SetAsInteger(int32_t Value) { SetAsVariant(TVariant(Value)); }
    int64_t AsLargeInt() const;
    void SetAsLargeInt(int64_t Value) { SetAsVariant(TVariant(Value)); }
    double AsFloat() const;
    void SetAsFloat(double Value) { SetAsVariant(TVariant(Value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool Value) { SetAsVariant(TVariant(Value)); }
    rtl::TDateTime AsDateTime() const;
    void SetAsDateTime(rtl::TDateTime Value) { SetAsVariant(TVariant(Value)); }
    rtl::Currency AsCurrency() const;
    void SetAsCurrency(rtl::Currency Value) { SetAsVariant(TVariant(Value)); }

    String ClassName() const override { return u"TField"; }

private:
    const TVariant& Current() const;
    template <class T> T Read() const;

    TDataSet* FDataSet;
    String FFieldName;
    TFieldType FDataType;
    int32_t FSize;
    int32_t FIndex = -1;

    friend class TFields;
};

// ---------------------------------------------------------------------------------------------
// TFields: the dataset's fields in order; it owns them.
// ---------------------------------------------------------------------------------------------
class TFields {
public:
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    // The field at Index (0 to Count() - 1); any other index raises EDatabaseError.
    TField* Fields(int32_t Index) const;
    TField* operator[](int32_t Index) const { return Fields(Index); }
    // The field of that name, matched without regard to letter case, or nullptr.
    TField* FindField(StringView name) const noexcept;

    auto begin() const noexcept { return FView.begin(); }
    auto end() const noexcept { return FView.end(); }

    void Add(std::unique_ptr<TField> field);
    void Clear() noexcept;

private:
    std::vector<std::unique_ptr<TField>> FItems;
    std::vector<TField*> FView;
    // The first field of each name.
    TFieldNameMap<TField*> FByName;
};

} // namespace data
