// Internal: the library's own access to node fields, for the parser, the writers and the path
// walk, which work on the fields directly instead of through one virtual call per node.
#pragma once

#include "json/JsonValue.h"

namespace json::detail {

struct TJsonAccess {
    // A string with the empty text, as the parser starts one.
    static TJSONString* NewEmptyString() {
        auto* s = new TJSONString(TJSONKind::PlainString);
        s->FStrBuffer.InitEmpty();
        return s;
    }
    static TJSONTextBuffer& Text(TJSONString* s) noexcept { return s->FStrBuffer; }
    static const TJSONTextBuffer& Text(const TJSONString* s) noexcept { return s->FStrBuffer; }
    static bool BoolValue(const TJSONBool* b) noexcept { return b->FValue; }
    // The lists, made first for a container of a parsed document (which may raise bad_alloc).
    static TJSONPairList& Members(TJSONObject* o) { return o->Members(); }
    static const TJSONPairList& Members(const TJSONObject* o) { return o->Members(); }
    static TJSONValueList& Elements(TJSONArray* a) { return a->Elements(); }
    static const TJSONValueList& Elements(const TJSONArray* a) { return a->Elements(); }

    // The lazy state of a container (JsonDocument.cpp): the flag, the entry and the list as it
    // stands, whatever the flag says.
    static std::atomic<uint8_t>& LazyFlag(const TJSONObject* o) noexcept { return o->FLazy; }
    static std::atomic<uint8_t>& LazyFlag(const TJSONArray* a) noexcept { return a->FLazy; }
    static uint32_t& EntryIndex(TJSONObject* o) noexcept { return o->FEntry; }
    static uint32_t& EntryIndex(TJSONArray* a) noexcept { return a->FEntry; }
    static uint32_t EntryIndex(const TJSONObject* o) noexcept { return o->FEntry; }
    static uint32_t EntryIndex(const TJSONArray* a) noexcept { return a->FEntry; }
    static TJSONPairList& RawList(const TJSONObject* o) noexcept {
        return const_cast<TJSONObject*>(o)->FMembers;
    }
    static TJSONValueList& RawList(const TJSONArray* a) noexcept {
        return const_cast<TJSONArray*>(a)->FElements;
    }
    static TJSONValue* TakeFirst(TJSONArray* a) { return a->TakeFirst(); }
    static void SetName(TJSONPair* p, TJSONString* name) noexcept { p->FJsonString = name; }
    static void SetValue(TJSONPair* p, TJSONValue* value) noexcept { p->FJsonValue = value; }
};

} // namespace json::detail
