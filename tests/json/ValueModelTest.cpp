// The value model: construction, lookup, detaching, copying and ownership. Ownership is proven
// by the sanitizer build, where a double destruction, a use after destruction or a leak fails.
#include "json/JsonValue.h"
#include "rtl/FormatSettings.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace json;

namespace {

// Builds small JSON trees by hand, changes, reads or copies them, and compares counts, texts and
// node addresses with fixed expectations. A node handed to a container belongs to it from then on,
// unless SetOwned(false) cleared its flag. A Remove call passes the node back, so owned ones are
// caught in a unique_ptr. Tests that need a node to outlive its container clear the flag first and
// delete the node themselves at the end. The tests pass nothing to one another, and the one change
// to the shared number format is confined to a block.
TJSONObject* ObjectWithDuplicateNames() {
    auto* o = new TJSONObject();
    o->AddPair(u"k", new TJSONNumber(1));
    o->AddPair(u"k", new TJSONNumber(2));
    return o;
}

// Needs a pair that has a value, since the result of JsonValue() is used without a check.
String NumberText(const TJSONPair* p) { return p->JsonValue()->Value(); }

} // namespace

TEST(ValueModel, DuplicateNamesAreKeptAndTheFirstIsFound) {
    std::unique_ptr<TJSONObject> o(ObjectWithDuplicateNames());
    EXPECT_EQ(o->Count(), 2);
    EXPECT_EQ(o->GetValue(u"k")->Value(), u"1");
    EXPECT_EQ(NumberText(o->Get(1)), u"2");
    EXPECT_EQ(o->GetValue(u"K"), nullptr); // exact, case-sensitive
    // Removal by name takes the first match, so the same call made twice yields the pair with 1
    // and then the pair with 2. A third call finds nothing and gives null.
    std::unique_ptr<TJSONPair> first(o->RemovePair(u"k"));
    std::unique_ptr<TJSONPair> second(o->RemovePair(u"k"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(NumberText(first.get()), u"1");
    EXPECT_EQ(NumberText(second.get()), u"2");
    EXPECT_EQ(o->RemovePair(u"k"), nullptr);
    EXPECT_EQ(o->Count(), 0);
}

// A number that counts its destructions, to show what a refused addition does with the node.
struct TCountedNumber : TJSONNumber {
    explicit TCountedNumber(int& destroyed) : TJSONNumber(5), FDestroyed(destroyed) {}
    ~TCountedNumber() override { ++FDestroyed; }
    // The destructor writes through this reference, so the counter must still exist when the node
    // dies.
    int& FDestroyed;
};

// Counts like TCountedNumber but serves as a name node. Its text "k" is not empty, so the refusal
// it takes part in comes from the absent value and not from the name.
struct TCountedString : TJSONString {
    explicit TCountedString(int& destroyed) : TJSONString(u"k"), FDestroyed(destroyed) {}
    ~TCountedString() override { ++FDestroyed; }
    int& FDestroyed;
};

TEST(ValueModel, RefusedAdditionsChangeNothingAndDestroyWhatWasHandedOver) {
    // Each call is refused; every node handed to it is destroyed at once (the sanitizer build
    // proves that nothing leaks), and the object is returned unchanged.
    using TRefusal = std::function<TJSONObject*(TJSONObject*, int&)>;
    // Each entry hands over exactly one counted node, which is why the loop below can expect the
    // same count of 1 for all of them.
    const std::vector<std::pair<const char*, TRefusal>> refusals = {
        {"empty UTF-16 name", [](TJSONObject* o, int& d) { return o->AddPair(u"", new TCountedNumber(d)); }},
        {"empty String name",
         [](TJSONObject* o, int& d) { return o->AddPair(String(), new TCountedNumber(d)); }},
        {"empty UTF-8 name", [](TJSONObject* o, int& d) { return o->AddPair("", new TCountedNumber(d)); }},
        {"absent name node",
         [](TJSONObject* o, int& d) {
             // The cast selects the overload that takes a name node; a bare nullptr would not say
             // which pointer type is meant.
             return o->AddPair(static_cast<TJSONString*>(nullptr), new TCountedNumber(d));
         }},
        {"absent value node",
         [](TJSONObject* o, int& d) {
             return o->AddPair(new TCountedString(d), static_cast<TJSONValue*>(nullptr));
         }},
    };
    for (const auto& [what, call] : refusals) {
        SCOPED_TRACE(what);
        auto o = std::make_unique<TJSONObject>();
        int destroyed = 0;
        // The object comes back even after a refusal, so a chain of AddPair calls carries on past
        // a refused one.
        EXPECT_EQ(call(o.get(), destroyed), o.get());
        EXPECT_EQ(o->Count(), 0);
        // A count of 0 would mean the node was kept or leaked, and 2 that it was destroyed twice.
        EXPECT_EQ(destroyed, 1);
    }

    auto o = std::make_unique<TJSONObject>();
    // The name is valid here and no node is handed over, so there is nothing to destroy and the
    // call simply adds no pair.
    EXPECT_EQ(o->AddPair(u"a", static_cast<TJSONValue*>(nullptr)), o.get());
    EXPECT_EQ(o->AddPair(u"a", u""), o.get()); // an empty text value is left out
    EXPECT_EQ(o->AddPair("a", ""), o.get());
    EXPECT_EQ(o->AddPair(static_cast<TJSONPair*>(nullptr)), o.get());
    // A node whose flag was cleared stays with the code that cleared it.
    auto value = std::make_unique<TJSONNumber>(5);
    // The unique_ptr keeps this node. With the flag still set, the refused AddPair below would
    // destroy it and the unique_ptr would then destroy it again.
    value->SetOwned(false);
    EXPECT_EQ(o->AddPair(u"", value.get()), o.get());
    EXPECT_EQ(o->Count(), 0);
    EXPECT_EQ(value->Value(), u"5");

    auto a = std::make_unique<TJSONArray>();
    // Arrays treat empty text differently from objects: it is stored as an empty string. The three
    // null pointers passed here and in the next call leave a single TJSONNull between them, so
    // four calls give two entries.
    a->Add(u"")->Add(static_cast<TJSONObject*>(nullptr))->Add(static_cast<TJSONArray*>(nullptr));
    a->AddElement(nullptr);
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Get(0)->ClassName(), u"TJSONString");
    EXPECT_EQ(a->Get(0)->Value(), u"");
    EXPECT_EQ(a->Get(1)->ClassName(), u"TJSONNull");
}

TEST(ValueModel, IndexesOutOfRangeGiveAbsent) {
    std::unique_ptr<TJSONObject> o(ObjectWithDuplicateNames());
    // The object holds two pairs, at indexes 0 and 1, so -1 and 2 are the nearest indexes outside
    // on either side.
    EXPECT_EQ(o->Get(-1), nullptr);
    EXPECT_EQ(o->Get(2), nullptr);
    EXPECT_EQ(o->Pairs(2), nullptr);
    auto a = std::make_unique<TJSONArray>(u"x", u"y");
    EXPECT_EQ(a->Get(-1), nullptr);
    EXPECT_EQ(a->Items(2), nullptr);
    EXPECT_EQ(a->Remove(2), nullptr);
    EXPECT_EQ(a->Remove(-1), nullptr);
    EXPECT_EQ(a->Count(), 2);
    // The removed element now belongs to the caller, and the later ones move down: "y" goes from
    // index 1 to 0.
    std::unique_ptr<TJSONValue> x(a->Remove(0));
    EXPECT_EQ(x->Value(), u"x");
    EXPECT_EQ(a->Get(0)->Value(), u"y");
}

TEST(ValueModel, ArrayBuildersAppendTheRightClasses) {
    auto a = std::make_unique<TJSONArray>();
    a->Add(u"s")->Add(7)->Add(2.5)->Add(true)->Add(false)->Add(new TJSONObject())->Add(new TJSONArray());
    // Listed in the order of the chained calls above, so that index i here describes element i of
    // the array.
    const char16_t* classes[] = {u"TJSONString", u"TJSONNumber", u"TJSONNumber", u"TJSONTrue",
                                 u"TJSONFalse",  u"TJSONObject", u"TJSONArray"};
    // Stops the test on a wrong count, because Get would give null past the end and the loop calls
    // ClassName() on its result.
    ASSERT_EQ(a->Count(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(a->Get(i)->ClassName(), classes[i]) << i;
    EXPECT_EQ(a->ToString(), u"[\"s\",7,2.5,true,false,{},[]]");
    // A null argument to this constructor adds no entry, so only the TJSONNull node is counted.
    auto two = std::make_unique<TJSONArray>(new TJSONNull(), nullptr);
    EXPECT_EQ(two->Count(), 1);
}

// What Add accepts: text in either encoding as a string, integers of every width and sign as
// numbers, only a bool as a boolean. A pointer never turns into true, a character never into its
// code, and a node other than an object or array goes through AddElement.
template <class T>
concept Addable = requires(TJSONArray* a, T v) {
    // The concept holds when this call compiles, so a type with no matching overload, a deleted
    // one or an ambiguous choice all count as not addable.
    a->Add(v);
};
static_assert(Addable<const char*> && Addable<std::string> && Addable<std::string_view> &&
              Addable<const char8_t*> && Addable<std::u8string> && Addable<String> && Addable<StringView> &&
              Addable<char*>);
static_assert(Addable<int8_t> && Addable<uint8_t> && Addable<int16_t> && Addable<uint16_t> &&
              Addable<int32_t> && Addable<uint32_t> && Addable<int64_t> && Addable<uint64_t> &&
              Addable<long long> && Addable<unsigned long long> && Addable<float> && Addable<long double>);
// The character types are distinct from int8_t and uint8_t, which are accepted as small integers
// above, so both rules can hold side by side.
static_assert(!Addable<char> && !Addable<char16_t> && !Addable<char8_t> && !Addable<wchar_t>);
static_assert(!Addable<const int*> && !Addable<void*> && !Addable<TJSONString*> &&
              !Addable<const TJSONObject*>);

TEST(ValueModel, AddTakesTextOfEitherEncodingAndEveryInteger) {
    const std::string s = "std::string";
    // Pairs one Add call with the JSON it must give. The value -9007199254740993 is -(2^53 + 1),
    // which a double cannot hold, so its exact text shows that integers do not pass through
    // floating point. The largest uint64_t likewise shows that unsigned values are not squeezed
    // into int64_t.
    const struct {
        std::function<void(TJSONArray*)> add;
        const char16_t* json;
    } cases[] = {
        {[](TJSONArray* a) { a->Add("x"); }, u"[\"x\"]"},
        {[&](TJSONArray* a) { a->Add(s.c_str()); }, u"[\"std::string\"]"},
        {[&](TJSONArray* a) { a->Add(s); }, u"[\"std::string\"]"},
        {[](TJSONArray* a) { a->Add(std::string_view("view")); }, u"[\"view\"]"},
        {[](TJSONArray* a) { a->Add(u8"\u00e9\u4e00"); }, u"[\"\\u00E9\\u4E00\"]"},
        {[](TJSONArray* a) { a->Add("\xe4\xb8\x80\xff"); },
         u"[\"\\u4E00\\uFFFD\"]"}, // ill-formed byte: U+FFFD
        {[](TJSONArray* a) { a->Add(static_cast<const char*>(nullptr)); }, u"[\"\"]"},
        {[](TJSONArray* a) { a->Add(""); }, u"[\"\"]"},
        {[](TJSONArray* a) { a->Add(int64_t{-9007199254740993}); }, u"[-9007199254740993]"},
        {[](TJSONArray* a) { a->Add(5u); }, u"[5]"},
        {[](TJSONArray* a) { a->Add(uint8_t{200}); }, u"[200]"},
        {[](TJSONArray* a) { a->Add(int16_t{-7}); }, u"[-7]"},
        {[](TJSONArray* a) { a->Add(std::numeric_limits<int64_t>::min()); }, u"[-9223372036854775808]"},
        {[](TJSONArray* a) { a->Add(std::numeric_limits<uint64_t>::max()); }, u"[18446744073709551615]"},
        {[](TJSONArray* a) { a->Add(0.5f); }, u"[0.5]"},
        {[](TJSONArray* a) { a->Add(true); }, u"[true]"},
    };
    for (const auto& c : cases) {
        auto a = std::make_unique<TJSONArray>();
        c.add(a.get());
        EXPECT_EQ(a->ToJSON(), c.json);
    }
}

TEST(ValueModel, NamesAndTextValuesMayBeUtf8) {
    auto o = std::make_unique<TJSONObject>();
    const std::string name = "std";
    // The name "std" goes in twice, once from a std::string and once from its c_str(), and both
    // pairs are expected in the order they were added.
    o->AddPair("c", new TJSONNumber(1))
        ->AddPair(name, new TJSONNumber(2))
        ->AddPair(std::string_view("view"), u"v")
        ->AddPair(u8"\u540d", "\xe5\x80\xbc")
        ->AddPair(name.c_str(), std::string("text"));
    // Unlike ToJSON, ToString leaves characters beyond ASCII as they are. The bytes E5 80 BC given
    // as UTF-8 text arrive as the single unit U+503C.
    EXPECT_EQ(o->ToString(), u"{\"c\":1,\"std\":2,\"view\":\"v\",\"\u540d\":\"\u503c\",\"std\":\"text\"}");
}

TEST(ValueModel, DestroyingAContainerSparesNodesWhoseFlagWasCleared) {
    auto* shared = new TJSONString(u"shared");
    shared->SetOwned(false);
    auto* keptPair = new TJSONPair(u"p", new TJSONNumber(3));
    // Clears the flag of the pair alone. Its name and number stay owned by the pair, so they
    // survive with it and go when it is deleted below.
    keptPair->SetOwned(false);
    {
        auto o = std::make_unique<TJSONObject>();
        o->AddPair(u"a", shared);
        o->AddPair(keptPair);
        auto arr = std::make_unique<TJSONArray>();
        // Sharing works because neither container destroys this node; with its flag set, both
        // would.
        arr->AddElement(shared); // the same unowned node in two containers
        arr->Add(1);
    }
    EXPECT_EQ(shared->Value(), u"shared");
    EXPECT_EQ(keptPair->JsonString()->Value(), u"p");
    EXPECT_EQ(keptPair->JsonValue()->Value(), u"3");
    delete keptPair;
    delete shared;
}

TEST(ValueModel, DetachedNodesGoBackToTheCaller) {
    auto o = std::make_unique<TJSONObject>();
    o->AddPair(u"a", new TJSONArray(new TJSONNumber(1), new TJSONNumber(2)));
    std::unique_ptr<TJSONPair> p(o->RemovePair(u"a"));
    // Borrowed from the pair, which still owns the array; p must therefore outlive every use of
    // arr.
    auto* arr = static_cast<TJSONArray*>(p->JsonValue());
    std::unique_ptr<TJSONValue> elem(arr->Remove(1));
    // Had RemovePair left the pair in the object, this would destroy it and the reads below would
    // touch freed nodes.
    o.reset(); // the object no longer holds the pair
    EXPECT_EQ(arr->ToString(), u"[1]");
    EXPECT_EQ(elem->Value(), u"2");
}

TEST(ValueModel, RemoveTakesOutTheFirstEntryThatIsTheSameNode) {
    auto* x = new TJSONString(u"x");
    x->SetOwned(false);
    auto a = std::make_unique<TJSONArray>();
    a->AddElement(x)->Add(u"y")->AddElement(x);
    // The index picks the node, and the first entry holding that same node is the one taken out.
    // From [x, y, x], Remove(2) finds x and drops entry 0, leaving [y, x] rather than [x, y].
    EXPECT_EQ(a->Remove(2), x);
    EXPECT_EQ(a->ToString(), u"[\"y\",\"x\"]");
    // The array still holds x here, so it goes before x is deleted.
    a.reset();
    delete x;
}

TEST(ValueModel, PairReplacementDestroysNothing) {
    auto pair = std::make_unique<TJSONPair>(u"n", u"v");
    // Takes over the old value before it is replaced, because SetJsonValue drops its pointer
    // without destroying the node. The name is handled the same way below.
    std::unique_ptr<TJSONValue> old(pair->JsonValue());
    pair->SetJsonValue(new TJSONTrue());
    pair->SetJsonValue(nullptr); // absent: nothing changes
    EXPECT_EQ(pair->ToString(), u"\"n\":true");
    std::unique_ptr<TJSONString> oldName(pair->JsonString());
    pair->SetJsonString(new TJSONString(u"m"));
    EXPECT_EQ(pair->ToString(), u"\"m\":true");
    EXPECT_EQ(old->Value(), u"v");
    EXPECT_EQ(oldName->Value(), u"n");
}

TEST(ValueModel, CloneIsDeepOwnedAndKeepsClasses) {
    auto* unowned = new TJSONNumber(5);
    unowned->SetOwned(false);
    auto o = std::make_unique<TJSONObject>();
    o->AddPair(u"n", unowned);
    // TJSONBool(true) and TJSONTrue print the same text, so comparing ToString cannot tell them
    // apart; the ClassName checks below do.
    o->AddPair(u"b", new TJSONBool(true));
    o->AddPair(u"t", new TJSONTrue());
    o->AddPair(u"f", new TJSONFalse());
    o->AddPair(u"z", new TJSONNull());
    // A string without text, which differs from an empty one; the copy must keep that state, as
    // the Null() check shows.
    o->AddPair(u"s", new TJSONString());
    o->AddPair(u"a", new TJSONArray(u"x", u"y"));
    std::unique_ptr<TJSONObject> copy(o->Clone());
    EXPECT_EQ(copy->ToString(), o->ToString());
    EXPECT_NE(copy->GetValue(u"n"), unowned);
    // The flag is not copied: the clone is owned although its source is not, so whoever holds the
    // copy is responsible for it.
    EXPECT_TRUE(copy->GetValue(u"n")->GetOwned());
    EXPECT_EQ(copy->GetValue(u"b")->ClassName(), u"TJSONBool");
    EXPECT_EQ(copy->GetValue(u"t")->ClassName(), u"TJSONTrue");
    EXPECT_EQ(copy->GetValue(u"f")->ClassName(), u"TJSONFalse");
    EXPECT_TRUE(copy->GetValue(u"s")->Null());
    o.reset();
    copy.reset(); // the copy's number is owned: destroyed here, while the original survives
    EXPECT_EQ(unowned->Value(), u"5");
    delete unowned;
}

TEST(ValueModel, NumberCloneKeepsItsTextExactly) {
    // These spellings would change if cloning went through a numeric value: 1.50 would lose its
    // zero and 2E+3 its exponent form.
    std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(String(u"[1.50,-0,2E+3]")));
    std::unique_ptr<TJSONValue> copy(parsed->Clone());
    EXPECT_EQ(copy->ToString(), u"[1.50,-0,2E+3]");
}

TEST(ValueModel, NullStringAndEmptyString) {
    TJSONString null;
    EXPECT_TRUE(null.Null());
    // Value() gives "" for the null string as well as the empty one, so Null() is the way to tell
    // them apart.
    EXPECT_EQ(null.Value(), u"");
    TJSONString empty(u"");
    EXPECT_FALSE(empty.Null());
    EXPECT_FALSE(TJSONNumber().Null());
    EXPECT_TRUE(TJSONNull().Null());
    // AddChar on the null string gives it a text.
    null.AddChar(u'x');
    EXPECT_FALSE(null.Null());
    EXPECT_EQ(null.Value(), u"x");
}

TEST(ValueModel, NumberValueText) {
    struct Case {
        const char16_t* text;
        const char16_t* value;
    };
    // Value() reads the text and formats it again. Whole numbers read as 64-bit integers keep all
    // their digits, as the 19-digit case shows. The floating branch gives 15 significant digits,
    // so 12345678901234567890123 becomes 1.23456789012346E22, and 1000000000e6 becomes 1E15.
    const Case cases[] = {
        {u"123.456", u"123.456"},
        {u"000000000042", u"42"}, // 12 characters without '.': read as a 64-bit integer
        {u"0042", u"42"},         // floating branch
        {u"1234567890123456789", u"1234567890123456789"},
        {u"-9223372036854775808", u"-9223372036854775808"},
        {u"1.5e300", u"1.5E300"},
        {u"12345678901234567890123", u"1.23456789012346E22"}, // beyond 64 bits: floating branch
        {u"1000000000e6", u"1E15"},                           // an exponent: floating branch
    };
    for (const auto& c : cases) {
        TJSONNumber n; // a number text as the parser builds it, one character at a time
        for (const char16_t* p = c.text; *p != 0; ++p) n.AddChar(*p);
        EXPECT_EQ(n.Value(), c.value) << rtl::Utf8Encode(c.text);
        // ToString returns the characters as they were added: for "0042" it gives "0042" where
        // Value() gives "42".
        EXPECT_EQ(n.ToString(), c.text);
    }
    {
        // Starts from the current settings so that the decimal separator is the one thing that
        // differs.
        rtl::TFormatSettings comma = rtl::FormatSettings();
        comma.DecimalSeparator = u',';
        // The override lasts until the end of this block; the check after the block shows that the
        // point is back.
        rtl::TFormatSettingsOverride decimalComma(comma);
        EXPECT_EQ(TJSONNumber(123.456).Value(), u"123,456");
        // ToString and ToJSON ignore the separator setting, since a comma inside a number would
        // break the JSON text.
        EXPECT_EQ(TJSONNumber(123.456).ToString(), u"123.456");
        EXPECT_EQ(TJSONNumber(123.456).ToJSON(), u"123.456");
    }
    EXPECT_EQ(TJSONNumber(123.456).Value(), u"123.456");
}

TEST(ValueModel, NumberConversions) {
    EXPECT_EQ(TJSONNumber(int64_t{-9000000000}).ToString(), u"-9000000000");
    EXPECT_EQ(TJSONNumber(0).ToString(), u"0");
    EXPECT_EQ(TJSONNumber(INT32_MIN).AsInt(), INT32_MIN);
    EXPECT_EQ(TJSONNumber(int64_t{1} << 40).AsInt64(), int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(TJSONNumber(2.5).AsDouble(), 2.5);
    try {
        // A fraction is an error and is not cut down to 1. FAIL() makes the test fail if the call
        // returns at all.
        TJSONNumber(1.5).AsInt();
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'1.5' is not a valid integer value");
    }
    // 2^40 is a whole number but does not fit 32 bits, so AsInt raises instead of wrapping round.
    EXPECT_THROW(TJSONNumber(int64_t{1} << 40).AsInt(), rtl::EConvertError);
    TJSONNumber junk;
    // AddChar accepts any character without checking; the error comes when the value is read. The
    // message quotes just 'x', so a default number starts with no text.
    junk.AddChar(u'x');
    try {
        (void)junk.Value();
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'x' is not a valid floating point value");
    }
}

TEST(ValueModel, Enumerators) {
    auto o = std::make_unique<TJSONObject>();
    std::unique_ptr<TJSONPairEnumerator> empty(o->GetEnumerator());
    // An enumerator starts before the first pair, so MoveNext must succeed before Current may be
    // read.
    EXPECT_THROW(empty->Current(), rtl::EArgumentOutOfRangeException);
    EXPECT_FALSE(empty->MoveNext());

    o->AddPair(u"a", u"1");
    std::unique_ptr<TJSONPairEnumerator> e(o->GetEnumerator());
    std::vector<String> names;
    while (e->MoveNext()) {
        names.push_back(e->Current()->JsonString()->Value());
        // The size check limits this to one addition; adding on each step would keep the walk
        // going for ever. MoveNext sees the new pair, so it goes by the current length of the
        // list.
        if (names.size() == 1) o->AddPair(u"b", u"2"); // appended during the walk: reached
    }
    EXPECT_EQ(names, (std::vector<String>{u"a", u"b"}));
    std::unique_ptr<TJSONPair> removed(o->RemovePair(u"b"));
    // One pair is left, at index 0, and the enumerator has already moved past it.
    EXPECT_THROW(e->Current(), rtl::EArgumentOutOfRangeException); // the list shrank under it

    auto a = std::make_unique<TJSONArray>(u"x", u"y");
    std::unique_ptr<TJSONArrayEnumerator> ae(a->GetEnumerator());
    EXPECT_EQ(ae->Current(), nullptr); // absent, not an error
    int n = 0;
    while (ae->MoveNext()) ++n;
    EXPECT_EQ(n, 2);
    int m = 0;
    // Adds 1 for each value whose text is one unit long, so 2 shows that the range loop reached
    // both elements.
    for (TJSONValue* v : *a) m += v->Value().size() == 1;
    EXPECT_EQ(m, 2);
}

TEST(ValueModel, SetPairsAndSetElementsAdoptTheList) {
    auto o = std::make_unique<TJSONObject>();
    o->AddPair(u"old", u"x");
    std::unique_ptr<TJSONPair> old(o->Get(0)); // held by us now: SetPairs destroys no pair
    // The object takes over the list itself as well as its pairs, so nothing here deletes it.
    auto* list = new TJSONPairList();
    list->Add(new TJSONPair(u"n", u"1"));
    o->SetPairs(list);
    EXPECT_EQ(o->ToString(), u"{\"n\":\"1\"}");
    o->SetPairs(nullptr);
    // Passing the object its own list must change nothing; replacing and freeing the old list
    // would destroy the one just passed in.
    o->SetPairs(&o->PairList());
    EXPECT_EQ(o->ToString(), u"{\"n\":\"1\"}");

    auto a = std::make_unique<TJSONArray>();
    auto* elements = new TJSONValueList();
    for (int i = 0; i < 5; ++i) elements->Add(new TJSONNumber(i));
    a->SetElements(elements);
    a->SetElements(nullptr);
    a->SetElements(&a->ElementList());
    EXPECT_EQ(a->ToString(), u"[0,1,2,3,4]");
}

TEST(ValueModel, IncompletePairsNeitherCrashNorLeak) {
    auto o = std::make_unique<TJSONObject>();
    o->AddPair(new TJSONPair());                               // neither name nor value
    o->AddPair(new TJSONPair(new TJSONString(u"n"), nullptr)); // name only
    o->AddPair(u"a", u"1");
    // An incomplete pair prints as nothing but still takes its place, so two of them leave two
    // bare commas before the full pair.
    EXPECT_EQ(o->ToString(), u"{,,\"a\":\"1\"}");
    EXPECT_EQ(o->ToJSON(), u"{,,\"a\":\"1\"}");
    EXPECT_EQ(o->EstimatedByteSize(), 1 + (0 + 1) + (0 + 1) + (8 + 1 + 8 + 1)); // incomplete pairs count 0
    // The pair named "n" exists but has no value, so the lookup gives null. The next lookup shows
    // that a pair without a name does not stop the search.
    EXPECT_EQ(o->GetValue(u"n"), nullptr);
    EXPECT_EQ(o->GetValue(u"a")->Value(), u"1");
    std::unique_ptr<TJSONObject> copy(o->Clone());
    EXPECT_EQ(copy->Count(), 3);
    // The copy keeps the gaps as they were: the first pair lacks both parts and the second lacks
    // only its value.
    EXPECT_EQ(copy->Get(0)->JsonString(), nullptr);
    EXPECT_NE(copy->Get(1)->JsonString(), nullptr);
    EXPECT_EQ(copy->Get(1)->JsonValue(), nullptr);
}
