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
    static TJSONPairList& Members(TJSONObject* o) noexcept { return o->FMembers; }
    static const TJSONPairList& Members(const TJSONObject* o) noexcept { return o->FMembers; }
    static TJSONValueList& Elements(TJSONArray* a) noexcept { return a->FElements; }
    static const TJSONValueList& Elements(const TJSONArray* a) noexcept { return a->FElements; }
    static TJSONValue* TakeFirst(TJSONArray* a) { return a->TakeFirst(); }
    static void SetName(TJSONPair* p, TJSONString* name) noexcept { p->FJsonString = name; }
    static void SetValue(TJSONPair* p, TJSONValue* value) noexcept { p->FJsonValue = value; }
};

} // namespace json::detail
