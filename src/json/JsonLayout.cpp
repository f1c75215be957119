// Laid-out JSON text from a tree (each scalar and name in its own text form) and from JSON text
// (white space outside strings replaced).
#include "json/JsonLayout.h"

#include "rtl/Exceptions.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace json {

namespace {

// Runs before the indent is cast to size_t, where a negative value would become a huge count of
// spaces; it raises before the sink has received anything.
void CheckIndent(int32_t Indent) {
    if (Indent < 0 || Indent > kMaxLayoutIndent) rtl::RaiseArgumentOutOfRange();
}

// Counted in units of the output text, so 65,536 UTF-16 units or 65,536 bytes. It is the point at
// which adding a scalar's or name's text flushes the part; marks and line breaks are added without
// testing it.
constexpr size_t kPartUnits = 64 * 1024;

// Writes the layout as UTF-16 parts (Text = String, to a TTextSink) or as UTF-8 parts (Text =
// std::string, to a TByteSink). Its own marks are ASCII; scalars and names come from the
// library's writers in the same encoding.
template <class Text, class Sink> class TLayoutWriter {
public:
    using View = std::basic_string_view<typename Text::value_type>;

    TLayoutWriter(int32_t Indent, bool JsonForm, const Sink& ASink)
        : FIndent(static_cast<size_t>(Indent)), FJsonForm(JsonForm), FSink(ASink) {
        FPart.reserve(kPartUnits);
    }

    // Recursive: depth is the level of the line the value starts on, so children break to depth +
    // 1 and the closing bracket returns to depth. With Indent 2, the 1 in {"a":[1]} is at depth 2,
    // after four spaces, and its ']' at depth 1, after two.
    void Value(const TJSONValue& v, size_t depth) {
        if (const auto* object = dynamic_cast<const TJSONObject*>(&v)) {
            if (object->Count() == 0) return Put("{}");
            Put("{");
            bool first = true;
            for (const TJSONPair* pair : *object) {
                if (!first) Put(",");
                first = false;
                Break(depth + 1);
                if (pair->JsonString() != nullptr) Scalar(*pair->JsonString());
                Put(FIndent > 0 ? ": " : ":");
                if (pair->JsonValue() != nullptr) Value(*pair->JsonValue(), depth + 1);
            }
            Break(depth);
            return Put("}");
        }
        if (const auto* array = dynamic_cast<const TJSONArray*>(&v)) {
            if (array->Count() == 0) return Put("[]");
            Put("[");
            bool first = true;
            for (const TJSONValue* element : *array) {
                if (!first) Put(",");
                first = false;
                Break(depth + 1);
                Value(*element, depth + 1);
            }
            Break(depth);
            return Put("]");
        }
        Scalar(v);
    }

    // Put calls this when a part fills, and the caller must call it once after the last value, or
    // the tail still held in FPart never reaches the sink.
    void Finish() {
        if (!FPart.empty()) FSink(View(FPart));
        FPart.clear();
    }

private:
    void Scalar(const TJSONValue& v) {
        // A long string's text goes out in the writer's own parts, not as one more copy.
        const auto put = [this](View s) { Put(s); };
        // The encoding is fixed at compile time by the unit's size; only the choice between JSON
        // form and display form is made at run time.
        if constexpr (sizeof(typename Text::value_type) == 1) {
            if (FJsonForm)
                v.WriteJSONUtf8(put);
            else
                v.WriteStringUtf8(put);
        } else {
            if (FJsonForm)
                v.WriteJSON(put);
            else
                v.WriteString(put);
        }
    }

    // Indent 0 adds neither line feed nor spaces, which gives the compact form on one line.
    void Break(size_t depth) {
        if (FIndent == 0) return;
        FPart += static_cast<typename Text::value_type>('\n');
        FPart.append(depth * FIndent, static_cast<typename Text::value_type>(' '));
    }

    // The layout's own marks, which are ASCII.
    void Put(const char* marks) {
        for (; *marks != 0; ++marks) FPart += static_cast<typename Text::value_type>(*marks);
    }

    // Held text is flushed first, so the sink gets everything in order. With 65,000 units held, a
    // text of 1,000 flushes them and starts the next part; a text longer than a whole part goes
    // straight to the sink.
    void Put(View s) {
        if (FPart.size() + s.size() > kPartUnits) {
            Finish();
            if (s.size() > kPartUnits) return FSink(s);
        }
        FPart += s;
    }

    size_t FIndent;
    bool FJsonForm;
    // Held by reference: the sink must outlive the writer.
    const Sink& FSink;
    Text FPart;
};

bool IsJsonBlank(rtl::Char c) noexcept { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

} // namespace

void WriteLaidOut(const TJSONValue& Value, int32_t Indent, bool JsonForm, const TJSONValue::TTextSink& Sink) {
    CheckIndent(Indent);
    TLayoutWriter<String, TJSONValue::TTextSink> writer(Indent, JsonForm, Sink);
    writer.Value(Value, 0);
    writer.Finish();
}

void WriteLaidOutUtf8(const TJSONValue& Value, int32_t Indent, bool JsonForm,
                      const TJSONValue::TByteSink& Sink) {
    CheckIndent(Indent);
    TLayoutWriter<std::string, TJSONValue::TByteSink> writer(Indent, JsonForm, Sink);
    writer.Value(Value, 0);
    writer.Finish();
}

String LaidOut(const TJSONValue& Value, int32_t Indent, bool JsonForm) {
    String text;
    WriteLaidOut(Value, Indent, JsonForm, [&text](StringView s) { text += s; });
    return text;
}

// A single scan that tracks only strings and bracket depth and does not check the grammar; numbers
// and literals are copied unit by unit.
String RelaidJSONText(StringView Text, int32_t Indent) {
    CheckIndent(Indent);
    const size_t indent = static_cast<size_t>(Indent);
    String out;
    // Enough for Indent 0, where the result is never longer than the input; line breaks may make
    // it grow.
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
            // Looks past blanks so that an empty pair such as { } is written as {} without a line
            // break; i then moves to the closing bracket, and depth stays as it was.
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
            // depth is unsigned: an unmatched closing bracket at level 0 would otherwise wrap it
            // to a huge indent.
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
