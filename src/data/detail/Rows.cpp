// Cells a back end read, turned into typed rows: the exactness rules of each field kind and the
// fall-back to text for a column whose declared type does not fit what it holds.
#include "data/detail/Driver.h"
#include "data/detail/ValueText.h"
#include "rtl/DateTime.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <cmath>

namespace data::detail {

namespace {

String Latin1(const std::string& bytes) {
    String s(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) s[i] = static_cast<unsigned char>(bytes[i]);
    return s;
}

bool IsTextCell(const TCell& c) { return c.Kind == TCellKind::Text; }

// The UTF-8 decoder's result; ASCII text (most cells) is widened without it.
String Utf8Text(const std::string& bytes) {
    String s(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) return rtl::Utf8Decode(bytes);
        s[i] = b;
    }
    return s;
}

// A date of the plain form YYYY-MM-DD read without the general reader (which gives the same date
// at midnight); false for any other text, which then takes the general way.
bool TryPlainDate(const std::string& t, TVariant& value) {
    const auto digit = [&](size_t i) { return t[i] >= '0' && t[i] <= '9'; };
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!digit(i)) return false;
    const auto number = [&](size_t at, size_t n) {
        int32_t v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    rtl::TDateTime d;
    if (!rtl::TryEncodeDateTime(number(0, 4), number(5, 2), number(8, 2), 0, 0, 0, 0, d)) return false;
    value = d;
    return true;
}

// A currency text is exact when nothing but zeros follows the fourth decimal; texts with an
// exponent are left to the other checks.
bool CurrencyTextExact(StringView t) {
    const size_t dot = t.find(u'.');
    if (t.find_first_of(u"eE") != StringView::npos) return false;
    if (dot == StringView::npos) return true;
    for (size_t i = dot + 5; i < t.size(); ++i)
        if (t[i] != u'0') return false;
    return true;
}

} // namespace

String CellText(const TCell& cell) {
    switch (cell.Kind) {
    case TCellKind::Null: return String();
    case TCellKind::Integer: return rtl::IntToStr(cell.Int);
    case TCellKind::Float: return FloatText(cell.Float);
    case TCellKind::Text:
    case TCellKind::Blob: return Utf8Text(cell.Bytes);
    }
    return String();
}

bool TryCellToValue(TFieldType type, const TCell& cell, TVariant& value) {
    if (cell.Kind == TCellKind::Null) {
        value = TVariant();
        return true;
    }
    const TFieldKind kind = FieldKindOf(type);
    switch (kind) {
    case TFieldKind::Text:
    case TFieldKind::Variant: value = CellText(cell); return true;
    case TFieldKind::Bytes:
        value = cell.Kind == TCellKind::Text || cell.Kind == TCellKind::Blob ? Latin1(cell.Bytes)
                                                                             : CellText(cell);
        return true;
    case TFieldKind::Unsupported: return false;
    default: break;
    }
    if (cell.Kind == TCellKind::Blob) return false;
    if (IsTextCell(cell)) {
        if ((kind == TFieldKind::Date || kind == TFieldKind::DateTime) && TryPlainDate(cell.Bytes, value))
            return true;
        const String text = Utf8Text(cell.Bytes);
        // The empty text would read as null: that is no exact reading of a text.
        if (text.empty()) return false;
        if (kind == TFieldKind::Currency && !CurrencyTextExact(text)) return false;
        if (!TryTextToValue(type, text, value)) return false;
        if (kind == TFieldKind::Date)
            return std::trunc(value.AsDateTime().Value()) == value.AsDateTime().Value();
        if (kind == TFieldKind::Time)
            return value.AsDateTime().Value() >= 0 && value.AsDateTime().Value() < 1;
        return true;
    }
    // Numbers.
    const bool isInt = cell.Kind == TCellKind::Integer;
    switch (kind) {
    case TFieldKind::Integer: {
        int64_t v = cell.Int;
        if (!isInt) {
            if (!(std::trunc(cell.Float) == cell.Float && std::fabs(cell.Float) < 9.2e18)) return false;
            v = static_cast<int64_t>(cell.Float);
        }
        return TryVariantToValue(type, TVariant(v), value);
    }
    case TFieldKind::Float:
        if (isInt) {
            const auto d = static_cast<double>(cell.Int);
            if (std::fabs(d) >= 9.2e18 || static_cast<int64_t>(d) != cell.Int) return false;
            value = d;
        } else {
            value = cell.Float;
        }
        return true;
    case TFieldKind::Single: {
        const double d = isInt ? static_cast<double>(cell.Int) : cell.Float;
        const auto f = static_cast<float>(d);
        if (static_cast<double>(f) != d && !std::isnan(d)) return false;
        if (isInt && (std::fabs(d) >= 9.2e18 || static_cast<int64_t>(d) != cell.Int)) return false;
        value = f;
        return true;
    }
    case TFieldKind::Currency: {
        rtl::Currency c;
        if (isInt) {
            if (!rtl::Currency::TryFromInt64(cell.Int, c)) return false;
        } else {
            if (!std::isfinite(cell.Float) || std::fabs(cell.Float) > 9.2e14) return false;
            c = rtl::Currency::FromRaw(static_cast<int64_t>(std::llround(cell.Float * 10000.0)));
            // Exact when the amount reads back as the same double (division of two exact
            // integers is correctly rounded, so this holds for every four-decimal amount).
            if (static_cast<double>(c.Raw()) / 10000.0 != cell.Float) return false;
        }
        value = c;
        return true;
    }
    case TFieldKind::Decimal: value = CellText(cell); return true;
    case TFieldKind::Boolean:
        if (isInt ? (cell.Int == 0 || cell.Int == 1) : (cell.Float == 0 || cell.Float == 1)) {
            value = isInt ? cell.Int != 0 : cell.Float != 0;
            return true;
        }
        return false;
    default: return false; // numbers are not read as dates: the unit (days, seconds) is unknown
    }
}

// ---------------------------------------------------------------------------------------------
// Column types from the values
// ---------------------------------------------------------------------------------------------
TColumnTyper::TColumnTyper(const std::vector<TColumn>& columns) : FColumns(columns), FStates(columns.size()) {
    for (size_t i = 0; i < FColumns.size(); ++i) {
        TState& st = FStates[i];
        if (FColumns[i].DataType == ftUnknown) {
            st.Mode = TMode::ByValues;
        } else {
            // Text, bytes and variants take every cell (TryCellToValue never refuses one).
            const TFieldKind kind = FieldKindOf(FColumns[i].DataType);
            st.Mode = kind == TFieldKind::Text || kind == TFieldKind::Variant || kind == TFieldKind::Bytes
                          ? TMode::Fixed
                          : TMode::Check;
        }
        if (st.Mode != TMode::Fixed) ++FChecked;
    }
}

void TColumnTyper::Add(const std::vector<TCell>& row) {
    for (size_t i = 0; i < FStates.size(); ++i) {
        TState& st = FStates[i];
        const TCell& cell = row[i];
        if (st.Mode == TMode::Fixed || cell.Kind == TCellKind::Null) continue;
        if (st.Mode == TMode::Check) {
            if (st.Fits) st.Fits = TryCellToValue(FColumns[i].DataType, cell, FScratch);
            continue;
        }
        const TCellKind k = cell.Kind;
        st.Any = true;
        st.Ints = st.Ints && k == TCellKind::Integer;
        st.Numbers = st.Numbers && (k == TCellKind::Integer || k == TCellKind::Float);
        st.Blobs = st.Blobs && k == TCellKind::Blob;
        // Typed ftFloat by its values, the column fits only when every integer is a double.
        if (k == TCellKind::Integer && st.IntsAsFloat)
            st.IntsAsFloat = TryCellToValue(ftFloat, cell, FScratch);
    }
}

void TColumnTyper::Finish(std::vector<TColumn>& columns) const {
    for (size_t i = 0; i < FStates.size(); ++i) {
        const TState& st = FStates[i];
        TColumn& c = columns[i];
        bool fits = st.Fits;
        if (st.Mode == TMode::ByValues) {
            c.Size = 0;
            c.DataType = !st.Any      ? ftMemo
                         : st.Ints    ? ftLargeint
                         : st.Numbers ? ftFloat
                         : st.Blobs   ? ftBlob
                                      : ftMemo;
            fits = c.DataType != ftFloat || st.IntsAsFloat;
        }
        if (!fits) {
            c.DataType = ftMemo;
            c.Size = 0;
        }
    }
}

std::vector<TRow> BuildRows(std::vector<TColumn>& columns, std::vector<std::vector<TCell>>& cells) {
    TColumnTyper typer(columns);
    if (typer.NeedsRows())
        for (const auto& row : cells) typer.Add(row);
    typer.Finish(columns);
    const size_t n = columns.size();
    std::vector<TRow> rows;
    rows.reserve(cells.size());
    for (auto& cellRow : cells) {
        TRow& row = rows.emplace_back(n);
        // Every cell fits: the typer has seen them all.
        for (size_t col = 0; col < n; ++col) TryCellToValue(columns[col].DataType, cellRow[col], row[col]);
        std::vector<TCell>().swap(cellRow); // done with this row's text
    }
    cells.clear();
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------------------------
namespace {

// The rows of a whole result handed out one at a time.
class THeldRows final : public TRowStream {
public:
    explicit THeldRows(TResult&& result) : FRows(std::move(result.Rows)) {
        Columns = std::move(result.Columns);
    }
    bool Next(TRow& Row) override {
        if (FNext >= FRows.size()) return false;
        Row = std::move(FRows[FNext]);
        TRow().swap(FRows[FNext++]);
        return true;
    }

private:
    std::vector<TRow> FRows;
    size_t FNext = 0;
};

} // namespace

std::unique_ptr<TRowStream> TDatabaseDriver::Stream(StringView sql) {
    return std::make_unique<THeldRows>(Select(sql));
}

} // namespace data::detail
