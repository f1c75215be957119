// Format: a small placeholder filler for the program's fixed message texts.
#include "rtl/Format.h"

#include "rtl/Exceptions.h"
#include "rtl/IntConv.h"
#include "rtl/Messages.h"

namespace rtl {

String TVarRec::AsText() const {
    if (const auto* s = std::get_if<String>(&FValue)) return *s;
    return IntToStr(std::get<int64_t>(FValue));
}

namespace {

[[noreturn]] void FormatError(StringView format) {
    String msg(SInvalidFormat);
    // The message is filled by hand because a failure inside Format leads here. SInvalidFormat
    // must contain %s: without it find gives npos and replace throws std::out_of_range.
    const auto at = msg.find(u"%s");
    msg.replace(at, 2, format);
    throw EConvertError(msg);
}

String ToHex(uint64_t v) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    String s;
    // Runs at least once, so 0 gives "0". Digits come lowest first and go in at the front. A
    // negative argument arrives as its 64-bit two's complement, so -1 gives sixteen F.
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v != 0);
    return s;
}

} // namespace

String Format(StringView format, std::initializer_list<TVarRec> args) {
    String out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    const size_t n = format.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = format[i];
        if (c != u'%') {
            out.push_back(c);
            continue;
        }
        // Steps onto the character after '%'; a format that ends in a lone '%' raises.
        if (++i >= n) FormatError(format);
        if (format[i] == u'%') {
            out.push_back(u'%');
            continue;
        }
        // [index:]
        size_t j = i;
        size_t number = 0;
        bool haveNumber = false;
        while (j < n && format[j] >= u'0' && format[j] <= u'9') {
            number = number * 10 + (format[j] - u'0');
            haveNumber = true;
            ++j;
        }
        // Digits are an index only when ':' follows. Otherwise i still stands on the first digit
        // and they are read again as the width: "%5d" pads to 5, while "%1:s %s" takes arguments 1
        // and 2, counted from 0.
        if (haveNumber && j < n && format[j] == u':') {
            next = number;
            i = j + 1;
        }
        // [-][width]
        bool left = false;
        if (i < n && format[i] == u'-') left = true, ++i;
        size_t width = 0;
        while (i < n && format[i] >= u'0' && format[i] <= u'9') width = width * 10 + (format[i++] - u'0');
        // Guards both the type character and the argument before either is read.
        if (i >= n || next >= args.size()) FormatError(format);
        const TVarRec& arg = args.begin()[next++];
        String text;
        switch (format[i]) {
        case u's': text = arg.AsText(); break;
        case u'd':
            if (!arg.IsInteger()) FormatError(format);
            text = IntToStr(arg.AsInteger());
            break;
        case u'u':
            if (!arg.IsInteger()) FormatError(format);
            text = UIntToStr(static_cast<uint64_t>(arg.AsInteger()));
            break;
        case u'x':
            if (!arg.IsInteger()) FormatError(format);
            text = ToHex(static_cast<uint64_t>(arg.AsInteger()));
            break;
        default: FormatError(format);
        }
        // The width is a minimum: a longer text is kept whole.
        if (text.size() < width) {
            const String pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

} // namespace rtl
