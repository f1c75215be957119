// The JSON value model: the class tree of JSON values, their fields and their ownership.
//
// Ownership is explicit. Nodes are made with `new`; every node starts owned (GetOwned() true);
// a container (object, array, pair) destroys the owned nodes it holds; SetOwned(false) keeps a
// node alive past its container, and the code that cleared the flag destroys it. Adding a node
// to a container hands it over; RemovePair and Remove hand it back. The code that obtained a
// root (by parsing or building) destroys it with `delete`, which destroys everything beneath.
//
// Cases the model leaves open, and what this library does:
// - AddChar on the null string gives it a text holding that one code unit; it is no longer null.
// - SetPairs/SetElements with an absent list, or with the container's own list, change nothing.
// - A pair lacking its name or its value (only `new TJSONPair()` makes one; a failed
//   TJSONObject::Parse removes its incomplete last member) has the empty ToString text, writes
//   no bytes and is estimated at 0 bytes; its Clone lacks the same parts; lookups by name skip it.
// - Value() of a number text of 12 or more characters without '.' that is no 64-bit integer (an
//   exponent, more digits than 64 bits hold) is read as a floating number instead of raising.
// - A number text holding characters above U+007F (only AddChar can put them there) keeps the
//   byte form 7-bit: ToBytes escapes them as in strings, and EstimatedByteSize counts the escapes.
// - The text forms and Clone recurse once per level of nesting; the parser limits the depth of
//   what it builds (see JsonParser.h), code that builds deeper trees must mind its stack.
//
// Parsed documents. A parsed root object or array holds its contents in a compact document (see
// detail/JsonDocument.h) and makes the nodes of its direct children on the first access of its
// list (Get, GetValue, begin/end, PairList/ElementList, GetEnumerator, a path lookup, any change,
// Clone, the text forms); child objects and arrays do the same in turn. Count reads the number
// from the document. Nothing else shows: every node made is owned and behaves as a node built
// by hand, and making them is safe while several threads read the same tree (const access only,
// as always). A clone, and a node detached by RemovePair or Remove or kept by SetOwned(false),
// own their contents: directly, or by a counted reference to the immutable document, which
// lives until the last node referring to it has made its children or is destroyed.
#pragma once

#include "json/JsonExceptions.h"
#include "json/JsonList.h"
#include "json/JsonTextBuffer.h"
#include "rtl/Object.h"
#include "rtl/Strings.h"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace rtl {
struct TTypeInfo;
class TValue;
} // namespace rtl

namespace json {

using rtl::String;
using rtl::StringView;
using rtl::TBytes;

class TJSONAncestor;
class TJSONValue;
class TJSONString;
class TJSONNumber;
class TJSONBool;
class TJSONTrue;
class TJSONFalse;
class TJSONNull;
class TJSONObject;
class TJSONArray;
class TJSONPair;
class TJSONPairEnumerator;
class TJSONArrayEnumerator;
struct TJSONParseError;

using TJSONPairList = TJSONList<TJSONPair*>;
using TJSONValueList = TJSONList<TJSONValue*>;

namespace detail {
struct TJsonAccess;

// The character types (int8_t and uint8_t are integers, not characters).
template <class T>
concept IsCharacter = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;
} // namespace detail

// Text handed to Add and AddPair, as UTF-16 (String, StringView, u"" literals) or UTF-8
// (std::string, std::string_view, "" and u8"" literals, char8_t text). UTF-16 is used as it
// is; UTF-8 is decoded, an ill-formed sequence becoming U+FFFD. A null character pointer is the
// empty text. Made for the one call it is an argument of; it cannot be copied.
class TJSONText {
public:
    TJSONText(const String& s) noexcept : FView(s) {}
    TJSONText(StringView s) noexcept : FView(s) {}
    TJSONText(const char16_t* s) noexcept : FView(s != nullptr ? StringView(s) : StringView()) {}
    TJSONText(const std::string& s) : TJSONText(std::string_view(s)) {}
    TJSONText(std::string_view s);
    TJSONText(const char* s) : TJSONText(s != nullptr ? std::string_view(s) : std::string_view()) {}
    TJSONText(const std::u8string& s) : TJSONText(std::u8string_view(s)) {}
    TJSONText(std::u8string_view s)
        : TJSONText(std::string_view(reinterpret_cast<const char*>(s.data()), s.size())) {}
    TJSONText(const char8_t* s) : TJSONText(s != nullptr ? std::u8string_view(s) : std::u8string_view()) {}
    TJSONText(const TJSONText&) = delete;
    TJSONText& operator=(const TJSONText&) = delete;

    StringView View() const noexcept { return FView; }
    bool Empty() const noexcept { return FView.empty(); }

private:
    String FDecoded; // the UTF-16 of UTF-8 text
    StringView FView;
};

// The concrete class of a node, kept in the node so that the hot loops of the writers, the
// parser and the path walk dispatch with a switch instead of a virtual call per node.
enum class TJSONKind : uint8_t { PlainString, Number, Bool, True, False, Null, Object, Array, Pair };

// ---------------------------------------------------------------------------------------------
// TJSONAncestor: root of the library.
// ---------------------------------------------------------------------------------------------
class TJSONAncestor : public rtl::TObject {
public:
    ~TJSONAncestor() override = default;
    TJSONAncestor(const TJSONAncestor&) = delete;
    TJSONAncestor& operator=(const TJSONAncestor&) = delete;

    // True for the null string and for TJSONNull.
    virtual bool Null() const { return false; }
    // The owned flag: while true, the container holding the node destroys it.
    bool GetOwned() const noexcept { return FOwned; }
    void SetOwned(bool Value) noexcept { FOwned = Value; }
    // The value as plain text; empty for objects, arrays and pairs.
    virtual String Value() const { return String(); }
    // An upper bound of the number of bytes ToBytes writes (exact but for strings).
    virtual int32_t EstimatedByteSize() const;
    // Writes the byte form (compact, fully escaped, 7-bit) into Data from Offset and returns the
    // offset after the last byte. A buffer too small for what is to be written (or an Offset
    // outside it) raises EArgumentOutOfRangeException; nothing is written past the end.
    virtual int32_t ToBytes(TBytes& Data, int32_t Offset) const;
    // A deep copy in which every node is owned.
    virtual TJSONAncestor* Clone() const = 0;
    // The display form: compact JSON, only '"' escaped inside strings, Unicode kept.
    String ToString() const override;
    // The JSON text form: the byte form as a string (pure ASCII).
    String ToJSON() const;
    // The JSON text form and the display form handed to Sink in consecutive parts as they are
    // written, for output too long to be held whole: joined, the parts are ToJSON() or
    // ToString(). A part is at most 128 KiB and lives until Sink returns. An exception from Sink
    // ends the writing and passes on.
    using TTextSink = std::function<void(StringView)>;
    void WriteJSON(const TTextSink& Sink) const;
    void WriteString(const TTextSink& Sink) const;
    // The same two forms encoded as UTF-8, handed to Sink in parts as they are written (a part is
    // at most 128 KiB and never ends inside a character). Joined, the parts are the UTF-8 form of
    // ToJSON() or ToString(), in which a lone surrogate (only an escape or AddChar can put one in a
    // text) becomes U+FFFD, as rtl::Utf8Encode writes it.
    using TByteSink = std::function<void(std::string_view)>;
    void WriteJSONUtf8(const TByteSink& Sink) const;
    void WriteStringUtf8(const TByteSink& Sink) const;

    // The node's class, for dispatch without virtual calls.
    TJSONKind Kind() const noexcept { return FKind; }

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    explicit TJSONAncestor(TJSONKind kind) noexcept : FKind(kind) {}
    // Attaches a child while a tree is built top-down, each node handed to its parent as soon as
    // it is made and filled afterwards, so that a failed build leaves a partial tree its root
    // owns. Containers and pairs adopt the child (see each); values ignore it. The parser builds
    // its trees by this rule but applies it itself, without a virtual call per node (Attach in
    // JsonParser.cpp).
    virtual void AppendChild(TJSONAncestor* Child) = 0;

    bool FOwned = true;
    TJSONKind FKind;

    friend struct detail::TJsonAccess;
};

// ---------------------------------------------------------------------------------------------
// TJSONValue: abstract base of every JSON value.
// ---------------------------------------------------------------------------------------------
class TJSONValue : public TJSONAncestor {
public:
    TJSONValue* Clone() const override = 0;

    // Typed access (JsonTypedAccess.h). T is a C++ type such as String, int32_t, double,
    // rtl::TDateTime or a JSON class by pointer (TJSONArray*); a JSON class gives the node inside
    // the tree, borrowed. ValueAs converts this value; GetPathValue the value at a path below it
    // (the empty path is the value itself); TryGetPathValue answers false instead of raising,
    // except for a malformed path, and writes AValue only when it answers true.
    template <class T> T ValueAs() const;
    template <class T> T GetPathValue(StringView APath) const;
    template <class T> bool TryGetPathValue(StringView APath, T& AValue) const;

protected:
    using TJSONAncestor::TJSONAncestor;

    // Puts this value, converted to the described type, into AValue and answers true, or answers
    // false when the class cannot give that type (AValue is then empty). Here: a class target
    // only, holding the value itself (JsonTypedAccess.cpp).
    virtual bool ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const;
    // The value at APath below this one, or nil (JsonPath.cpp). Here, for values that hold no
    // others: the value itself for the empty path, nil for any other path.
    virtual TJSONValue* ResolvePath(StringView APath) const;
};

// ---------------------------------------------------------------------------------------------
// TJSONString: a JSON string; its text is UTF-16 code units, unescaped.
// ---------------------------------------------------------------------------------------------
class TJSONString : public TJSONValue {
public:
    // The null string: no text buffer; Null() is true and Value() empty.
    TJSONString() noexcept : TJSONValue(TJSONKind::PlainString) {}
    // A string holding Value (an empty Value gives an empty string that is not null).
    explicit TJSONString(const String& Value);

    // Appends one UTF-16 code unit to the text.
    virtual void AddChar(rtl::Char Ch);

    bool Null() const override { return FStrBuffer.IsNull(); }
    String Value() const override { return FStrBuffer.ToString(); }
    TJSONString* Clone() const override;
    String ClassName() const override { return u"TJSONString"; }

    // The byte of the character at position Digit (0 to 15) of "0123456789ABCDEF".
    static uint8_t Hex(int Digit) noexcept { return static_cast<uint8_t>("0123456789ABCDEF"[Digit & 15]); }

    // Compares the text with s, code unit by code unit (no copy is made).
    bool Equals(StringView s) const noexcept { return FStrBuffer.Equals(s); }
    // The stored text, read-only and without a copy (see TJSONTextView): valid while the node
    // lives and its text is not changed. The null string gives an empty view.
    TJSONTextView TextView() const noexcept { return FStrBuffer.View(); }

protected:
    explicit TJSONString(TJSONKind kind) noexcept : TJSONValue(kind) {}
    void AppendChild(TJSONAncestor*) override {}
    // Converts the stored text (the null string as the empty text) with ConvertTextTo.
    bool ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const override;

    TJSONTextBuffer FStrBuffer;

    friend struct detail::TJsonAccess;
};

// ---------------------------------------------------------------------------------------------
// TJSONNumber: a JSON number, held as its text.
// ---------------------------------------------------------------------------------------------
class TJSONNumber : public TJSONString {
public:
    // An empty number text (the parser appends the characters).
    TJSONNumber();
    // FormatJsonNumber(Value).
    explicit TJSONNumber(double Value);
    // The decimal digits of Value, '-' before a negative value.
    explicit TJSONNumber(int32_t Value);
    explicit TJSONNumber(int64_t Value);

    // ScanJsonNumber of the text.
    double AsDouble() const;
    // The text read as a decimal integer of 32 or 64 bits; anything else raises EConvertError.
    int32_t AsInt() const;
    int64_t AsInt64() const;

    bool Null() const override { return false; }
    // A text of 12 or more characters without '.' that is a 64-bit integer: its decimal digits
    // (leading zeros dropped). Otherwise the double of the text in the general format with 15
    // digits and the user's decimal separator.
    String Value() const override;
    TJSONNumber* Clone() const override;
    String ClassName() const override { return u"TJSONNumber"; }

protected:
    // The text exactly as given (Clone keeps "1.50" as it is).
    explicit TJSONNumber(const String& Value);
    // As a string's text, except that a boolean target reads it with JsonNumberFormat too: the
    // text is JSON, so [0.5] is true under every locale.
    bool ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const override;
};

// ---------------------------------------------------------------------------------------------
// TJSONBool, TJSONTrue, TJSONFalse.
// ---------------------------------------------------------------------------------------------
class TJSONBool : public TJSONValue {
public:
    explicit TJSONBool(bool AValue) noexcept : TJSONValue(TJSONKind::Bool), FValue(AValue) {}

    bool AsBoolean() const noexcept { return FValue; }
    String Value() const override { return FValue ? u"true" : u"false"; }
    TJSONBool* Clone() const override;
    String ClassName() const override { return u"TJSONBool"; }

protected:
    TJSONBool(TJSONKind kind, bool AValue) noexcept : TJSONValue(kind), FValue(AValue) {}
    void AppendChild(TJSONAncestor*) override {}
    // Numbers 1 and 0, the text "true" or "false", or the boolean reading of that text.
    bool ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const override;

    bool FValue;

    friend struct detail::TJsonAccess;
};

class TJSONTrue final : public TJSONBool {
public:
    TJSONTrue() noexcept : TJSONBool(TJSONKind::True, true) {}
    TJSONTrue* Clone() const override;
    String ClassName() const override { return u"TJSONTrue"; }
};

class TJSONFalse final : public TJSONBool {
public:
    TJSONFalse() noexcept : TJSONBool(TJSONKind::False, false) {}
    TJSONFalse* Clone() const override;
    String ClassName() const override { return u"TJSONFalse"; }
};

// ---------------------------------------------------------------------------------------------
// TJSONNull.
// ---------------------------------------------------------------------------------------------
class TJSONNull final : public TJSONValue {
public:
    TJSONNull() noexcept : TJSONValue(TJSONKind::Null) {}

    bool Null() const override { return true; }
    String Value() const override { return u"null"; }
    TJSONNull* Clone() const override;
    String ClassName() const override { return u"TJSONNull"; }

protected:
    void AppendChild(TJSONAncestor*) override {}
    // The empty text (not "null") or the value itself.
    bool ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const override;
};

// ---------------------------------------------------------------------------------------------
// TJSONPair: one member of an object.
// ---------------------------------------------------------------------------------------------
class TJSONPair final : public TJSONAncestor {
public:
    // Name and value absent (the parser fills such a pair).
    TJSONPair() noexcept : TJSONAncestor(TJSONKind::Pair) {}
    // Adopts both, unchanged and unchecked.
    TJSONPair(TJSONString* Str, TJSONValue* Value) noexcept;
    // The name is a new TJSONString of Str; adopts Value.
    TJSONPair(const String& Str, TJSONValue* Value);
    // Name and value are new TJSONStrings.
    TJSONPair(const String& Str, const String& Value);
    // Destroys the name whatever its flag, and the value while it is owned.
    ~TJSONPair() override;

    TJSONString* JsonString() const noexcept { return FJsonString; }
    TJSONValue* JsonValue() const noexcept { return FJsonValue; }
    // Replace the name or the value unless the new one is absent; the old one is not destroyed.
    void SetJsonString(TJSONString* Value) noexcept;
    void SetJsonValue(TJSONValue* Value) noexcept;

    TJSONPair* Clone() const override;
    String ClassName() const override { return u"TJSONPair"; }

protected:
    // While the name is absent the child becomes the name; afterwards, the value (replacing
    // without destroying).
    void AppendChild(TJSONAncestor* Child) override;

private:
    TJSONString* FJsonString = nullptr;
    TJSONValue* FJsonValue = nullptr;

    friend struct detail::TJsonAccess;
};

// ---------------------------------------------------------------------------------------------
// TJSONObject: an ordered list of pairs; duplicate names are kept.
// ---------------------------------------------------------------------------------------------
class TJSONObject final : public TJSONValue {
public:
    enum class TJSONParseOption : uint8_t { IsUTF8 = 0, UseBool = 1 };
    static constexpr TJSONParseOption IsUTF8 = TJSONParseOption::IsUTF8;
    static constexpr TJSONParseOption UseBool = TJSONParseOption::UseBool;

    // A set of parse options: TJSONParseOptions{IsUTF8, UseBool}.
    class TJSONParseOptions {
    public:
        constexpr TJSONParseOptions() noexcept = default;
        constexpr TJSONParseOptions(std::initializer_list<TJSONParseOption> options) noexcept {
            for (auto o : options) FBits |= Bit(o);
        }
        constexpr bool Contains(TJSONParseOption o) const noexcept { return (FBits & Bit(o)) != 0; }
        constexpr TJSONParseOptions operator+(TJSONParseOption o) const noexcept {
            TJSONParseOptions r = *this;
            r.FBits |= Bit(o);
            return r;
        }
        constexpr bool operator==(const TJSONParseOptions&) const noexcept = default;

    private:
        static constexpr uint8_t Bit(TJSONParseOption o) noexcept {
            return uint8_t(1u << static_cast<int>(o));
        }
        uint8_t FBits = 0;
    };

    TJSONObject() noexcept : TJSONValue(TJSONKind::Object) {}
    // One member, Pair; an absent Pair gives no members.
    explicit TJSONObject(TJSONPair* Pair);
    ~TJSONObject() override;

    // Each appends when its arguments are accepted and returns the object; nothing raises.
    // Refused: an absent pair, name or value; an empty name (text forms); an empty text value
    // (the two-text form: AddPair(u"a", u"") adds nothing, while Add(u"") on an array appends an
    // empty string; callers rely on this, to leave out empty fields). A refused node is destroyed
    // at once while it is owned, as a container would destroy it, so that
    // AddPair(u"", new TJSONNumber(1)) leaks nothing; a node whose flag was cleared stays with
    // the code that cleared it. When memory runs out while the pair is made, std::bad_alloc
    // passes on and the nodes stay the caller's. Names and text values may be UTF-16 or UTF-8
    // (see TJSONText).
    TJSONObject* AddPair(TJSONPair* Pair);
    TJSONObject* AddPair(TJSONString* Str, TJSONValue* Val);
    TJSONObject* AddPair(const TJSONText& Str, TJSONValue* Val);
    TJSONObject* AddPair(const TJSONText& Str, const TJSONText& Val);

    // The number of members (of a parsed object, read without making them).
    int32_t Count() const noexcept {
        return FLazy.load(std::memory_order_acquire) == 0 ? FMembers.Count() : LazyCount();
    }
    int32_t Size() const noexcept { return Count(); }
    // The accessors below make the members of a parsed object on first use (see "Parsed
    // documents" above), so they may raise std::bad_alloc, which leaves the object as it was.
    // The pair at Index, or absent when Index is out of range.
    TJSONPair* Get(int32_t Index) const;
    TJSONPair* GetPair(int32_t Index) const { return Get(Index); }
    TJSONPair* Pairs(int32_t Index) const { return Get(Index); }
    // The first pair whose name equals Name exactly, or absent.
    TJSONPair* Get(StringView Name) const;
    TJSONValue* GetValue(StringView Name) const;
    TJSONValue* Values(StringView Name) const { return GetValue(Name); }
    // Detaches the first pair named PairName and returns it (the caller destroys it), or absent.
    TJSONPair* RemovePair(StringView PairName);
    // Adopts the entries of AList as the members and destroys the container AList; the pairs
    // held before are no longer held by this object (none is destroyed; the members of a parsed
    // object not made yet are given up unmade). An absent list or the object's own list changes
    // nothing.
    void SetPairs(TJSONPairList* AList) noexcept;
    // A new enumerator over the live member list; the caller destroys it.
    TJSONPairEnumerator* GetEnumerator();
    // The member list itself, borrowed.
    TJSONPairList& PairList() { return Members(); }

    TJSONPair* const* begin() const { return Members().begin(); }
    TJSONPair* const* end() const { return Members().end(); }

    TJSONObject* Clone() const override;
    String ClassName() const override { return u"TJSONObject"; }

    // --- Parsing (JsonParser.cpp). Data is read from Offset up to the end index ALength
    // (exclusive); the caller owns a returned value; nil for any syntax error.
    static TJSONValue* ParseJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength,
                                      TJSONParseOptions Options);
    static TJSONValue* ParseJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength,
                                      bool IsUTF8 = true);
    static TJSONValue* ParseJSONValue(const TBytes& Data, int32_t Offset, TJSONParseOptions Options);
    static TJSONValue* ParseJSONValue(const TBytes& Data, int32_t Offset, bool IsUTF8 = true);
    static TJSONValue* ParseJSONValue(const String& Data, bool UseBool = false);
    static TJSONValue* ParseJSONValue(const std::string& Data, bool UseBool = false);
    static TJSONValue* ParseJSONValueUTF8(const TBytes& Data, int32_t Offset, int32_t ACount);
    static TJSONValue* ParseJSONValueUTF8(const TBytes& Data, int32_t Offset);
    // As above, and on nil Error tells where and why the text is no JSON (JsonParseError.h);
    // these two raise no EJSONException for malformed UTF-8, they report it in Error.
    static TJSONValue* ParseJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength,
                                      TJSONParseOptions Options, TJSONParseError& Error);
    static TJSONValue* ParseJSONValue(std::string_view Utf8, TJSONParseError& Error, bool UseBool = false);
    // Whether ParseJSONValue with the same arguments would give a value, found without building
    // anything; malformed UTF-8 raises as it does there (the Error form reports it instead).
    static bool IsJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength, TJSONParseOptions Options);
    static bool IsJSONValue(const TBytes& Data, int32_t Offset, int32_t ALength, TJSONParseOptions Options,
                            TJSONParseError& Error);
    // Reads an object from Data into this object, after the members it holds. Returns the
    // offset after the object and its trailing whitespace, or a non-positive value on failure.
    int32_t Parse(const TBytes& Data, int32_t Pos, int32_t Count, bool UseBool = false);
    int32_t Parse(const TBytes& Data, int32_t Pos, bool UseBool = false);
    // The value of a hexadecimal digit byte, 0 for any other byte.
    static int32_t HexToDecimal(uint8_t Value) noexcept;

protected:
    // Appends the child, a pair, without checks.
    void AppendChild(TJSONAncestor* Child) override;
    // The path walk shared with TJSONArray (JsonPath.cpp).
    TJSONValue* ResolvePath(StringView APath) const override;

private:
    // The member list, made first when the object still refers to its document.
    const TJSONPairList& Members() const {
        if (FLazy.load(std::memory_order_acquire) != 0) [[unlikely]]
            MakeChildren();
        return FMembers;
    }
    TJSONPairList& Members() {
        if (FLazy.load(std::memory_order_acquire) != 0) [[unlikely]]
            MakeChildren();
        return FMembers;
    }
    // JsonDocument.cpp.
    void MakeChildren() const;
    int32_t LazyCount() const noexcept;

    // Non-zero while the members are still entries of a parsed document, FEntry being the
    // object's entry and FMembers (empty) keeping the document in its inline room. Both sit in
    // the base class's tail padding.
    mutable std::atomic<uint8_t> FLazy{0};
    uint32_t FEntry = 0;
    TJSONPairList FMembers;

    friend struct detail::TJsonAccess;
};

// ---------------------------------------------------------------------------------------------
// TJSONArray: an ordered list of values.
// ---------------------------------------------------------------------------------------------
class TJSONArray final : public TJSONValue {
public:
    TJSONArray() noexcept : TJSONValue(TJSONKind::Array) {}
    // Each present argument appended in order.
    explicit TJSONArray(TJSONValue* FirstElem);
    TJSONArray(TJSONValue* FirstElem, TJSONValue* SecondElem);
    // Two new TJSONString elements.
    TJSONArray(const String& FirstElem, const String& SecondElem);
    ~TJSONArray() override;

    // Appends Element when present; returns the array.
    TJSONArray* AddElement(TJSONValue* Element);
    // Each appends a new node and returns the array: a TJSONString of UTF-16 or UTF-8 text (an
    // empty one too, see TJSONText), a TJSONNumber from an integer of any width and sign or a
    // floating number, a TJSONTrue/TJSONFalse from a bool only; an object (a new TJSONNull when
    // absent), an array (nothing when absent). For any other value use AddElement.
    // A pointer never becomes a bool here, and a character is refused at compile time: Add('x')
    // would otherwise add the number 120.
    TJSONArray* Add(const TJSONText& Element);
    TJSONArray* Add(int32_t Element);
    TJSONArray* Add(double Element);
    template <std::same_as<bool> B> TJSONArray* Add(B Element) { return AddBool(Element); }
    template <class I>
    requires std::integral<I> &&
        (!std::same_as<I, bool>)&&(!detail::IsCharacter<I>)TJSONArray* Add(I Element) {
        if constexpr (std::is_signed_v<I> || sizeof(I) < sizeof(int64_t))
            return AddInteger(static_cast<int64_t>(Element));
        else
            return AddUnsigned(static_cast<uint64_t>(Element));
    }
    template <std::floating_point F> TJSONArray* Add(F Element) { return Add(static_cast<double>(Element)); }
    template <class C>
    requires detail::IsCharacter<C> TJSONArray* Add(C Element) = delete;
    TJSONArray* Add(TJSONObject* Element);
    TJSONArray* Add(TJSONArray* Element);
    TJSONArray* Add(const TJSONValue* Element) = delete; // any other node: AddElement

    // The number of elements (of a parsed array, read without making them).
    int32_t Count() const noexcept {
        return FLazy.load(std::memory_order_acquire) == 0 ? FElements.Count() : LazyCount();
    }
    int32_t Size() const noexcept { return Count(); }
    // As for objects, the accessors below make the elements of a parsed array on first use and
    // may raise std::bad_alloc, which leaves the array as it was.
    // The element at Index, or absent when Index is out of range.
    TJSONValue* Get(int32_t Index) const;
    TJSONValue* GetValue(int32_t Index) const { return Get(Index); }
    TJSONValue* Items(int32_t Index) const { return Get(Index); }
    // Detaches the element at Index and returns it (the caller destroys it), or absent when
    // Index is out of range.
    TJSONValue* Remove(int32_t Index);
    // As TJSONObject::SetPairs, for the element list.
    void SetElements(TJSONValueList* AList) noexcept;
    // A new enumerator over the live array; the caller destroys it.
    TJSONArrayEnumerator* GetEnumerator();
    // The element list itself, borrowed.
    TJSONValueList& ElementList() { return Elements(); }

    TJSONValue* const* begin() const { return Elements().begin(); }
    TJSONValue* const* end() const { return Elements().end(); }

    TJSONArray* Clone() const override;
    String ClassName() const override { return u"TJSONArray"; }

protected:
    // Detaches element 0 and returns it; an empty array raises "Argument out of range".
    TJSONValue* TakeFirst();
    // Appends the child, a value, without checks.
    void AppendChild(TJSONAncestor* Child) override;
    // The path walk shared with TJSONObject (JsonPath.cpp).
    TJSONValue* ResolvePath(StringView APath) const override;

private:
    TJSONArray* AddBool(bool Element);
    TJSONArray* AddInteger(int64_t Element);
    TJSONArray* AddUnsigned(uint64_t Element);

    // As in TJSONObject.
    const TJSONValueList& Elements() const {
        if (FLazy.load(std::memory_order_acquire) != 0) [[unlikely]]
            MakeChildren();
        return FElements;
    }
    TJSONValueList& Elements() {
        if (FLazy.load(std::memory_order_acquire) != 0) [[unlikely]]
            MakeChildren();
        return FElements;
    }
    void MakeChildren() const;
    int32_t LazyCount() const noexcept;

    mutable std::atomic<uint8_t> FLazy{0};
    uint32_t FEntry = 0;
    TJSONValueList FElements;

    friend struct detail::TJsonAccess;
};

// ---------------------------------------------------------------------------------------------
// Enumerators: MoveNext until false, reading Current after each true. They read the live
// container and must not outlive it.
// ---------------------------------------------------------------------------------------------
class TJSONPairEnumerator {
public:
    explicit TJSONPairEnumerator(TJSONPairList* AList) noexcept : FList(AList) {}
    bool MoveNext() noexcept;
    // The pair at the current position; an invalid position raises "Argument out of range".
    TJSONPair* GetCurrent() const;
    TJSONPair* Current() const { return GetCurrent(); }

private:
    int32_t FIndex = -1;
    TJSONPairList* FList;
};

class TJSONArrayEnumerator {
public:
    explicit TJSONArrayEnumerator(TJSONArray* AArray) noexcept : FArray(AArray) {}
    bool MoveNext() noexcept;
    // The element at the current position, or absent when the position is invalid.
    TJSONValue* GetCurrent() const { return FArray->GetValue(FIndex); }
    TJSONValue* Current() const { return GetCurrent(); }

private:
    int32_t FIndex = -1;
    TJSONArray* FArray;
};

// Appends Text in the text form ToJSON gives a string: quoted, fully escaped, pure ASCII. For
// writers that make JSON text of their own without building nodes.
void AppendJSONQuoted(std::string& Out, StringView Text);

} // namespace json

// The member templates of typed access need the complete classes above.
#include "json/JsonTypedAccess.h"
