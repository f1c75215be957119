// Laid-out JSON text from a tree (each scalar and name in its own text form) and from JSON text
// (white space outside strings replaced).
#include "json/JsonLayout.h"

#include "rtl/Exceptions.h"

#include <algorithm>

namespace json {

namespace {

void CheckIndent(int32_t Indent) {
    if (Indent < 0 || Indent > kMaxLayoutIndent) rtl::RaiseArgumentOutOfRange();
}

constexpr size_t kPartUnits = 64 * 1024;

class TLayoutWriter {
public:
    TLayoutWriter(int32_t Indent, bool JsonForm, const TJSONValue::TTextSink& Sink)
        : FIndent(static_cast<size_t>(Indent)), FJsonForm(JsonForm), FSink(Sink) {
        FPart.reserve(kPartUnits);
    }

    void Value(const TJSONValue& v, size_t depth) {
        if (const auto* object = dynamic_cast<const TJSONObject*>(&v)) {
            if (object->Count() == 0) return Put(u"{}");
            Put(u"{");
            bool first = true;
            for (const TJSONPair* pair : *object) {
                if (!first) Put(u",");
                first = false;
                Break(depth + 1);
                if (pair->JsonString() != nullptr) Scalar(*pair->JsonString());
                Put(FIndent > 0 ? u": " : u":");
                if (pair->JsonValue() != nullptr) Value(*pair->JsonValue(), depth + 1);
            }
            Break(depth);
            return Put(u"}");
        }
        if (const auto* array = dynamic_cast<const TJSONArray*>(&v)) {
            if (array->Count() == 0) return Put(u"[]");
            Put(u"[");
            bool first = true;
            for (const TJSONValue* element : *array) {
                if (!first) Put(u",");
                first = false;
                Break(depth + 1);
                Value(*element, depth + 1);
            }
            Break(depth);
            return Put(u"]");
        }
        Scalar(v);
    }

    void Finish() {
        if (!FPart.empty()) FSink(FPart);
        FPart.clear();
    }

private:
    void Scalar(const TJSONValue& v) {
        // A long string's text goes out in the writer's own parts, not as one more copy.
        if (FJsonForm)
            v.WriteJSON([this](StringView s) { Put(s); });
        else
            v.WriteString([this](StringView s) { Put(s); });
    }

    void Break(size_t depth) {
        if (FIndent == 0) return;
        Put(u"\n");
        FPart.append(depth * FIndent, u' ');
    }

    void Put(StringView s) {
        if (FPart.size() + s.size() > kPartUnits) {
            Finish();
            if (s.size() > kPartUnits) return FSink(s);
        }
        FPart += s;
    }

    size_t FIndent;
    bool FJsonForm;
    const TJSONValue::TTextSink& FSink;
    String FPart;
};

bool IsJsonBlank(rtl::Char c) noexcept { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

} // namespace

void WriteLaidOut(const TJSONValue& Value, int32_t Indent, bool JsonForm, const TJSONValue::TTextSink& Sink) {
    CheckIndent(Indent);
    TLayoutWriter writer(Indent, JsonForm, Sink);
    writer.Value(Value, 0);
    writer.Finish();
}

String LaidOut(const TJSONValue& Value, int32_t Indent, bool JsonForm) {
    String text;
    WriteLaidOut(Value, Indent, JsonForm, [&text](StringView s) { text += s; });
    return text;
}

String RelaidJSONText(StringView Text, int32_t Indent) {
    CheckIndent(Indent);
    const size_t indent = static_cast<size_t>(Indent);
    String out;
    out.reserve(Text.size());
    size_t depth = 0;
    const auto lineBreak = [&] {
        if (indent == 0) return;
        out += u'\n';
        out.append(depth * indent, u' ');
    };
    for (size_t i = 0; i < Text.size(); ++i) {
        const rtl::Char c = Text[i];
        if (IsJsonBlank(c)) continue;
        if (c == u'"') {
            const size_t start = i++;
            while (i < Text.size() && Text[i] != u'"') i += Text[i] == u'\\' ? 2 : 1;
            out += Text.substr(start, std::min(i, Text.size() - 1) - start + 1);
        } else if (c == u'{' || c == u'[') {
            size_t next = i + 1;
            while (next < Text.size() && IsJsonBlank(Text[next])) ++next;
            const rtl::Char close = c == u'{' ? u'}' : u']';
            out += c;
            if (next < Text.size() && Text[next] == close) {
                out += close;
                i = next;
            } else {
                ++depth;
                lineBreak();
            }
        } else if (c == u'}' || c == u']') {
            if (depth > 0) --depth;
            lineBreak();
            out += c;
        } else if (c == u',') {
            out += c;
            lineBreak();
        } else if (c == u':') {
            out += indent > 0 ? u": " : u":";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace json
