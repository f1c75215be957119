// Boolean text conversions: a number first, then the two words.
#include "rtl/BoolConv.h"

#include "rtl/Exceptions.h"
#include "rtl/FloatConv.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"

namespace rtl {

namespace {

// ASCII letters compared without regard to case; `word` is lower case.
bool SameWord(StringView s, std::u16string_view word) {
    if (s.size() != word.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != word[i]) return false;
    }
    return true;
}

} // namespace

bool TryStrToBool(StringView s, bool& Value, const TFormatSettings& fs) {
    double number;
    if (TryTextToFloat(s, number, fs)) {
        Value = number != 0;
        return true;
    }
    if (SameWord(s, u"true")) {
        Value = true;
        return true;
    }
    if (SameWord(s, u"false")) {
        Value = false;
        return true;
    }
    return false;
}

bool StrToBool(StringView s, const TFormatSettings& fs) {
    bool v;
    if (!TryStrToBool(s, v, fs)) throw EConvertError(Format(SInvalidBoolean, {s}));
    return v;
}

String BoolToStr(bool Value) { return Value ? u"true" : u"false"; }

} // namespace rtl
