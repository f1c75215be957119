// Type descriptions and the generic value's casts.
#include "rtl/TypeInfo.h"
#include "rtl/Value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace shapes {
enum class TColor { Red, Green };
struct TPoint {
    int X, Y;
};
class TShape : public rtl::TObject {
public:
    rtl::String ClassName() const override { return u"TShape"; }
};
class TCircle : public TShape {
public:
    rtl::String ClassName() const override { return u"TCircle"; }
};
// A sibling of TCircle: both derive from TShape, so a TShape pointer to a circle can be cast to
// the one and must be refused as the other.
class TLine : public TShape {
public:
    rtl::String ClassName() const override { return u"TLine"; }
};
} // namespace shapes

namespace {

using namespace rtl;
using shapes::TCircle;
using shapes::TColor;
using shapes::TLine;
using shapes::TShape;

struct TExpectedInfo {
    const TTypeInfo* Info;
    TTypeKind Kind;
    int Detail; // the TOrdType for tkInteger, the TFloatType for tkFloat, else -1
    const char16_t* Name;
};

TEST(TypeInfo, DescribesEachCategoryOfType) {
    // int64_t and long long may be different C++ types of the same width, yet both must be
    // described as Int64. A class is described through a pointer to it, with const ignored.
    // TDateTime, TDate and TTime share kind and float type with double, so only the name sets them
    // apart in this table. TPoint and char fit no category and get tkUnknown, but keep their
    // names.
    const TExpectedInfo cases[] = {
        {TypeInfoOf<int8_t>(), tkInteger, otSByte, u"ShortInt"},
        {TypeInfoOf<uint8_t>(), tkInteger, otUByte, u"Byte"},
        {TypeInfoOf<int16_t>(), tkInteger, otSWord, u"SmallInt"},
        {TypeInfoOf<uint16_t>(), tkInteger, otUWord, u"Word"},
        {TypeInfoOf<int32_t>(), tkInteger, otSLong, u"Integer"},
        {TypeInfoOf<uint32_t>(), tkInteger, otULong, u"Cardinal"},
        {TypeInfoOf<int64_t>(), tkInt64, -1, u"Int64"},
        {TypeInfoOf<long long>(), tkInt64, -1, u"Int64"},
        {TypeInfoOf<uint64_t>(), tkInt64, -1, u"UInt64"},
        {TypeInfoOf<char16_t>(), tkWChar, -1, u"Char"},
        {TypeInfoOf<bool>(), tkEnumeration, -1, u"Boolean"},
        {TypeInfoOf<TColor>(), tkEnumeration, -1, u"TColor"},
        {TypeInfoOf<float>(), tkFloat, ftSingle, u"Single"},
        {TypeInfoOf<double>(), tkFloat, ftDouble, u"Double"},
        {TypeInfoOf<long double>(), tkFloat, ftExtended, u"Extended"},
        {TypeInfoOf<Currency>(), tkFloat, ftCurr, u"Currency"},
        {TypeInfoOf<TDateTime>(), tkFloat, ftDouble, u"TDateTime"},
        {TypeInfoOf<TDate>(), tkFloat, ftDouble, u"TDate"},
        {TypeInfoOf<TTime>(), tkFloat, ftDouble, u"TTime"},
        {TypeInfoOf<String>(), tkUString, -1, u"string"},
        {TypeInfoOf<std::string>(), tkLString, -1, u"UTF8String"},
        {TypeInfoOf<TCircle*>(), tkClass, -1, u"TCircle"},
        {TypeInfoOf<const TShape*>(), tkClass, -1, u"TShape"},
        {TypeInfoOf<shapes::TPoint>(), tkUnknown, -1, u"TPoint"},
        {TypeInfoOf<char>(), tkUnknown, -1, u"char"},
    };
    for (const TExpectedInfo& c : cases) {
        EXPECT_EQ(c.Info->Name, c.Name);
        EXPECT_EQ(c.Info->Kind, c.Kind) << Utf8Encode(c.Name);
        if (c.Kind == tkInteger) {
            EXPECT_EQ(c.Info->OrdType, c.Detail) << Utf8Encode(c.Name);
        } else if (c.Kind == tkFloat) {
            EXPECT_EQ(c.Info->FloatType, c.Detail) << Utf8Encode(c.Name);
        }
    }
}

TEST(TypeInfo, SixtyFourBitRangeTellsSignedFromUnsigned) {
    EXPECT_EQ(TypeInfoOf<int64_t>()->MinInt64Value, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TypeInfoOf<int64_t>()->MaxInt64Value, std::numeric_limits<int64_t>::max());
    EXPECT_LT(TypeInfoOf<int64_t>()->MinInt64Value, TypeInfoOf<int64_t>()->MaxInt64Value);
    // Read as signed numbers, the bits of 0 and UINT64_MAX are 0 and -1, so the minimum exceeds
    // the maximum. Code that uses the two fields as an ordinary range has to test for this order
    // first.
    EXPECT_GT(TypeInfoOf<uint64_t>()->MinInt64Value, TypeInfoOf<uint64_t>()->MaxInt64Value);
}

TEST(TypeInfo, OneDescriptionPerTypeRecognisedByIdentity) {
    // A const type shares the description of the plain one, so pointers can be compared in place
    // of names. Comparing kind and float type would not do: TDateTime, TDate and double agree in
    // both.
    EXPECT_EQ(TypeInfoOf<TDateTime>(), TypeInfoOf<const TDateTime>());
    EXPECT_NE(TypeInfoOf<TDateTime>(), TypeInfoOf<double>());
    EXPECT_NE(TypeInfoOf<TDateTime>(), TypeInfoOf<TDate>());
}

// The cast as text, or "invalid".
template <class T> std::string Cast(const TValue& v) {
    T r{};
    if (!v.TryAsType(r)) return "invalid";
    // bool and char16_t need their branches before the last one, where to_string would print them
    // as numbers. Branches for other types are discarded at compile time, so r->ClassName() is
    // compiled only for pointers, and a null pointer gets its text before it could be
    // dereferenced.
    if constexpr (std::is_same_v<T, bool>)
        return r ? "true" : "false";
    else if constexpr (std::is_same_v<T, char16_t>)
        return Utf8Encode(String(1, r));
    else if constexpr (std::is_same_v<T, String>)
        return Utf8Encode(r);
    else if constexpr (std::is_same_v<T, std::string>)
        return r;
    else if constexpr (std::is_same_v<T, Currency>)
        return Utf8Encode(CurrToStr(r, TFormatSettings::Invariant()));
    else if constexpr (detail::IsDateTimeType<T>)
        return std::to_string(r.Value());
    else if constexpr (std::is_floating_point_v<T>)
        return std::to_string(static_cast<double>(r));
    else if constexpr (std::is_pointer_v<T>)
        return r == nullptr ? "nullptr" : Utf8Encode(r->ClassName());
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<int>(r));
    else
        return std::to_string(r);
}

TEST(Value, CastsWhatItHolds) {
    // The values below keep the circle's address, so it has to outlive them.
    TCircle circle;
    const TValue i300 = TValue::From<int64_t>(300), minus1 = TValue::From<int64_t>(-1);
    const TValue one = TValue::From<int32_t>(1), umax = TValue::From<uint64_t>(UINT64_MAX);
    // Currency counts in ten-thousandths, so the raw 25000 is 2.5.
    const TValue ext = TValue::From<long double>(1.5L), cur = TValue::From(Currency::FromRaw(25000));
    const TValue yes = TValue::From(true), a = TValue::From<String>(u"A"), ab = TValue::From<String>(u"AB");
    const TValue empty = TValue::From<String>(u""), obj = TValue::From<TShape*>(&circle);
    // nil holds a null pointer that still has a class type and casts to TLine* as null; none has
    // no type at all and its casts fail. The variable red holds Green, whose number is 1.
    const TValue nil = TValue::From<TCircle*>(nullptr), red = TValue::From(TColor::Green), none;

    // Integers convert by value: 300 fits int16_t, but not int8_t with its maximum of 127 or
    // uint8_t with 255, and -1 does not become unsigned. They also turn into floating, currency
    // and date types, but 1.5 and 2.5 are refused as integers. Boolean and enumeration values do
    // not count as numbers. Text becomes a character only if it has exactly one. A pointer is
    // judged by its object, so the circle held as TShape passes as TCircle but not as TLine.
    const struct {
        std::string actual, expected;
    } cases[] = {
        {Cast<int16_t>(i300), "300"},
        {Cast<int8_t>(i300), "invalid"}, // no silent truncation
        {Cast<uint8_t>(i300), "invalid"},
        {Cast<double>(i300), "300.000000"},
        {Cast<Currency>(i300), "300"},
        {Cast<TDateTime>(i300), "300.000000"},
        {Cast<bool>(i300), "invalid"},
        {Cast<String>(i300), "invalid"},
        {Cast<int8_t>(minus1), "-1"},
        {Cast<uint64_t>(minus1), "invalid"},
        {Cast<TDate>(one), "1.000000"},
        {Cast<float>(one), "1.000000"},
        {Cast<uint64_t>(umax), "18446744073709551615"},
        {Cast<int64_t>(umax), "invalid"},
        {Cast<Currency>(umax), "invalid"},
        {Cast<float>(ext), "1.500000"},
        {Cast<TTime>(ext), "1.500000"},
        {Cast<int32_t>(ext), "invalid"},
        {Cast<Currency>(ext), "invalid"},
        {Cast<Currency>(cur), "2.5"},
        {Cast<double>(cur), "2.500000"},
        {Cast<int64_t>(cur), "invalid"},
        {Cast<bool>(yes), "true"},
        {Cast<int32_t>(yes), "invalid"},
        {Cast<char16_t>(a), "A"},
        {Cast<String>(a), "A"},
        {Cast<std::string>(a), "A"},
        {Cast<char16_t>(ab), "invalid"},
        {Cast<char16_t>(empty), "invalid"},
        {Cast<int32_t>(a), "invalid"},
        {Cast<TCircle*>(obj), "TCircle"},
        {Cast<const TShape*>(obj), "TCircle"},
        {Cast<TObject*>(obj), "TCircle"},
        {Cast<TLine*>(obj), "invalid"},
        {Cast<TLine*>(nil), "nullptr"},
        {Cast<TColor>(red), "1"},
        {Cast<int32_t>(red), "invalid"},
        {Cast<String>(none), "invalid"},
        {Cast<TShape*>(none), "invalid"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "row " << i;
}

TEST(Value, DescribesItsType) {
    TCircle circle;
    EXPECT_TRUE(TValue().IsEmpty());
    // An empty value has no description, so a caller has to test this pointer before using it.
    EXPECT_EQ(TValue().TypeInfo(), nullptr);
    const TValue v = TValue::From<TShape*>(&circle);
    EXPECT_FALSE(v.IsEmpty());
    // TypeInfo() describes the declared pointer type, TShape, whereas TypeName() goes by the
    // object held and gives TCircle.
    EXPECT_EQ(v.TypeInfo(), TypeInfoOf<TShape*>());
    EXPECT_EQ(v.TypeName(), u"TCircle"); // the object's own class
    EXPECT_EQ(TValue::From(TDateTime(2)).TypeName(), u"TDateTime");
}

TEST(Value, AsTypeRaisesInvalidCast) {
    TCircle circle;
    EXPECT_EQ(TValue::From<TShape*>(&circle).AsType<TCircle*>(), &circle);
    try {
        TValue::From<TShape*>(&circle).AsType<TLine*>();
        FAIL() << "no exception";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), u"Invalid class typecast");
    }
    EXPECT_THROW(TValue::From<int64_t>(1).AsType<shapes::TPoint>(), EInvalidCast);
}

} // namespace
