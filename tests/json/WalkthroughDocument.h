// The document of the path walkthrough, built with constructors (the parser is not needed).
#pragma once

#include "json/JsonValue.h"

#include <memory>

namespace json::testing {

// Builds a fixed JSON tree from the inside out: two inner objects are filled first, then hung by
// raw pointer under a new root. AddPair returns the object it was called on, which is what lets
// the pairs be chained. The caller receives the root alone and, through it, the whole tree.
inline std::unique_ptr<TJSONObject> WalkthroughDocument() {
    auto inner = new TJSONObject();
    inner->AddPair(u"last use date", u"2010-10-17T01:23:20")
        ->AddPair(u"create date", u"2010-10-17T01:23:20")
        ->AddPair(u"name", u"iPhone 8s");
    auto first = new TJSONObject();
    first->AddPair(u"last use date", u"2010-10-17T01:23:20")
        ->AddPair(u"create date", u"2010-11-17T01:23:20")
        ->AddPair(u"name", u"iPhone 8s")
        ->AddPair(u"arr", (new TJSONArray())->Add(1)->Add(2)->Add(3));
    auto root = std::make_unique<TJSONObject>();
    // The name is all digits, yet it is a member of an object and not an array index.
    root->AddPair(u"o", new TJSONObject(new TJSONPair(u"1234567890", inner)))
        ->AddPair(u"Index", new TJSONNumber(0))
        ->AddPair(u"Data", new TJSONObject(new TJSONPair(u"Index2", new TJSONNumber(1))))
        ->AddPair(u"a", new TJSONArray(first, new TJSONObject(new TJSONPair(u"message", u"hello"))));
    return root;
}

} // namespace json::testing
