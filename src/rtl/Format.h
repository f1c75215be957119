// Format: fills %s, %d, %u, %x and indexed %0:s placeholders of a message text.
#pragma once

#include "rtl/Strings.h"

#include <initializer_list>
#include <variant>

namespace rtl {

// One argument of Format: a text or an integer.
class TVarRec {
public:
    TVarRec(StringView s) : FValue(String(s)) {}
    TVarRec(const String& s) : FValue(s) {}
    TVarRec(const char16_t* s) : FValue(String(s)) {}
    TVarRec(int v) : FValue(static_cast<int64_t>(v)) {}
    TVarRec(long v) : FValue(static_cast<int64_t>(v)) {}
    TVarRec(long long v) : FValue(static_cast<int64_t>(v)) {}
    TVarRec(unsigned v) : FValue(static_cast<int64_t>(v)) {}

    // The argument as text: a text as it is, an integer in decimal.
    String AsText() const;
    bool IsInteger() const { return std::holds_alternative<int64_t>(FValue); }
    int64_t AsInteger() const { return std::get<int64_t>(FValue); }

private:
    std::variant<String, int64_t> FValue;
};

// Placeholders: "%%" is a percent sign; "%[index:][-][width]type" with type s (text; an integer
// in decimal), d (an integer), u (an integer read as unsigned), x (hexadecimal). Without an
// index the next argument is taken; an index sets the position the following ones go on from.
// A placeholder without its argument, or a d/u/x given a text, raises EConvertError.
String Format(StringView format, std::initializer_list<TVarRec> args);

} // namespace rtl
