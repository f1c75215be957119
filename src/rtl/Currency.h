// Currency: a 64-bit fixed-point amount with four decimals, and its text conversions.
#pragma once

#include "rtl/FormatSettings.h"
#include "rtl/Strings.h"

#include <compare>
#include <cstdint>

namespace rtl {

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() noexcept = default;
    // The amount Raw / 10000.
    static constexpr Currency FromRaw(int64_t raw) noexcept {
        Currency c;
        c.FRaw = raw;
        return c;
    }
    // False when the whole amount does not fit (beyond ±922337203685477).
    static bool TryFromInt64(int64_t whole, Currency& value) noexcept;

    // The amount in ten-thousandths.
    constexpr int64_t Raw() const noexcept { return FRaw; }
    long double ToExtended() const noexcept { return static_cast<long double>(FRaw) / Scale; }

    friend constexpr bool operator==(Currency, Currency) noexcept = default;
    friend constexpr auto operator<=>(Currency, Currency) noexcept = default;

private:
    int64_t FRaw = 0;
};

// Reads the text as exactly as it is written (no detour through a binary float), with the
// grammar of TryTextToFloat: blanks, an optional sign, digits with at most one decimal separator
// of the settings, an optional exponent, blanks. Digits beyond the fourth decimal are rounded
// half to even, the usual rule for money. False for other text and for amounts beyond the range.
bool TryStrToCurr(StringView s, Currency& value, const TFormatSettings& fs);
// As above; failure raises EConvertError "'%s' is not a valid floating point value".
Currency StrToCurr(StringView s, const TFormatSettings& fs);

// The amount with at most four decimals and no trailing zeros ("12.5", "-0.0001", "3").
String CurrToStr(Currency value, const TFormatSettings& fs);

} // namespace rtl
