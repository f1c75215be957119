// Cells a back end read, turned into typed rows: the exactness rules of each field kind and the
// fall-back to text for a column whose declared type does not fit what it holds.
#include "data/detail/Driver.h"
#include "data/detail/ValueText.h"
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
    case TCellKind::Blob: return rtl::Utf8Decode(cell.Bytes);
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
        const String text = rtl::Utf8Decode(cell.Bytes);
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

namespace {

TFieldType TypeByValues(const std::vector<std::vector<TCell>>& cells, size_t col) {
    bool ints = true, numbers = true, blobs = true, any = false;
    for (const auto& row : cells) {
        const TCellKind k = row[col].Kind;
        if (k == TCellKind::Null) continue;
        any = true;
        ints = ints && k == TCellKind::Integer;
        numbers = numbers && (k == TCellKind::Integer || k == TCellKind::Float);
        blobs = blobs && k == TCellKind::Blob;
    }
    if (!any) return ftMemo;
    if (ints) return ftLargeint;
    if (numbers) return ftFloat;
    if (blobs) return ftBlob;
    return ftMemo;
}

} // namespace

std::vector<TRow> BuildRows(std::vector<TColumn>& columns, std::vector<std::vector<TCell>>& cells) {
    const size_t n = columns.size();
    std::vector<TRow> rows(cells.size(), TRow(n));
    for (size_t col = 0; col < n; ++col) {
        TColumn& c = columns[col];
        if (c.DataType == ftUnknown) {
            c.DataType = TypeByValues(cells, col);
            c.Size = 0;
        }
        bool fits = true;
        for (size_t r = 0; r < cells.size() && fits; ++r)
            fits = TryCellToValue(c.DataType, cells[r][col], rows[r][col]);
        if (!fits) {
            c.DataType = ftMemo;
            c.Size = 0;
            for (size_t r = 0; r < cells.size(); ++r) {
                const TCell& cell = cells[r][col];
                rows[r][col] = cell.Kind == TCellKind::Null ? TVariant() : TVariant(CellText(cell));
            }
        }
        for (auto& row : cells) row[col].Bytes = std::string(); // done with this column's text
    }
    cells.clear();
    return rows;
}

} // namespace data::detail
