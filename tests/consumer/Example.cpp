// A program using the installed JSON library: parse, read by path, build, write.
#include "json/Json.h"
#include "rtl/Utf8.h"

#include <cstdio>
#include <memory>

using namespace json;

int main() {
    // Parse: the caller owns the root; nil means the text is no JSON.
    std::unique_ptr<TJSONValue> root(
        TJSONObject::ParseJSONValue(rtl::Utf8Bytes(u"{\"a\":[1,2,3]}"), 0, true));
    auto* doc = rtl::As<TJSONObject>(root.get());        // checked cast: "Invalid class typecast"
    int32_t third = doc->GetPathValue<int32_t>(u"a[2]"); // 3
    TJSONArray* a = nullptr;
    doc->TryGetPathValue<TJSONArray*>(u"a", a); // a node of the tree, borrowed

    // Build: a container owns what is added to it; delete the root to free the document.
    auto built = std::make_unique<TJSONObject>();
    built->AddPair(u"name", u"张三")->AddPair(u"age", new TJSONNumber(33));
    rtl::String display = built->ToString(); // {"name":"张三","age":33}
    rtl::String text = built->ToJSON();      // {"name":"\u5F20\u4E09","age":33}

    std::printf("%d %d\n%s\n%s\n", third, a->Count(), rtl::Utf8Encode(display).c_str(),
                rtl::Utf8Encode(text).c_str());
}
