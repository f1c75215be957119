// The mapping tables from database column types to field types.
#include "data/detail/TypeMapping.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace data::detail {

namespace {

// SQLite: the declared type's name (its words upper-cased, single blanks) and what it becomes.
// Sized: with "(n)" the type is an 8-bit text field of size n; without, a memo.
struct TDeclaredTypeRule {
    // Compared whole and exactly with what TypeName returns, so it must be upper case with single
    // blanks between words.
    const char16_t* Name;
    // Read only for rows with Sized false; for a sized row SqliteColumnType picks ftString or
    // ftMemo itself.
    TFieldType DataType;
    bool Sized;
};

// No name occurs twice and only whole names match, so the order of the rows has no effect. A name
// missing here, such as "UNSIGNED BIG INT", ends up as ftMemo.
constexpr TDeclaredTypeRule kSqliteTypes[] = {
    {u"SMALLINT", ftSmallint, false},  {u"INT", ftInteger, false},
    {u"INTEGER", ftInteger, false},    {u"BIGINT", ftLargeint, false},
    {u"VARCHAR", ftString, true},      {u"CHAR", ftString, true},
    {u"CHARACTER", ftString, true},    {u"VARYING CHARACTER", ftString, true},
    {u"NVARCHAR", ftString, true},     {u"NCHAR", ftString, true},
    {u"TEXT", ftString, true},         {u"CLOB", ftMemo, false},
    {u"MEMO", ftMemo, false},          {u"REAL", ftFloat, false},
    {u"DOUBLE", ftFloat, false},       {u"DOUBLE PRECISION", ftFloat, false},
    {u"FLOAT", ftFloat, false},        {u"DECIMAL", ftCurrency, false},
    {u"NUMERIC", ftCurrency, false},   {u"MONEY", ftCurrency, false},
    {u"CURRENCY", ftCurrency, false},  {u"BOOLEAN", ftBoolean, false},
    {u"BOOL", ftBoolean, false},       {u"DATE", ftDate, false},
    {u"TIME", ftTime, false},          {u"DATETIME", ftDateTime, false},
    {u"TIMESTAMP", ftDateTime, false}, {u"BLOB", ftBlob, false},
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The declared type's name before any "(": words upper-cased and joined by single blanks.
String TypeName(StringView decl, size_t& open) {
    // Stays npos when there is no parenthesis; the loop below then runs to the end of the text,
    // and FirstArgument answers -1.
    open = decl.find(u'(');
    String name;
    for (size_t i = 0; i < std::min(open, decl.size()); ++i) {
        char16_t c = decl[i];
        if (IsBlank(c)) {
            // A blank is added only after a word, which drops leading blanks and folds runs into
            // one: "  double   precision (5)" gives "DOUBLE PRECISION" once the trailing blank is
            // removed below.
            if (!name.empty() && name.back() != u' ') name += u' ';
            continue;
        }
        // Only ASCII letters change case; any other character is kept as it is.
        name += (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
    while (!name.empty() && name.back() == u' ') name.pop_back();
    return name;
}

// The first number inside the parentheses; -1 when there is none.
int32_t FirstArgument(StringView decl, size_t open) {
    if (open == StringView::npos) return -1;
    // Reading stops at the first character that is no digit, so "DECIMAL(10,2)" gives 10, while
    // "(MAX)" and "(-5)" give -1.
    size_t i = open + 1;
    while (i < decl.size() && IsBlank(decl[i])) ++i;
    int64_t n = 0;
    size_t digits = 0;
    // The cap is applied after each digit, so n * 10 + 9 can't overflow 64 bits however long the
    // number is. Digits are counted apart from n to tell "(0)", which is 0, from "()", which is
    // -1.
    for (; i < decl.size() && decl[i] >= u'0' && decl[i] <= u'9'; ++i, ++digits)
        n = std::min<int64_t>(n * 10 + (decl[i] - u'0'), std::numeric_limits<int32_t>::max());
    return digits == 0 ? -1 : static_cast<int32_t>(n);
}

} // namespace

TColumnType SqliteColumnType(StringView declaredType, bool autoIncrement) {
    size_t open;
    const String name = TypeName(declaredType, open);
    // Also reached by a declared type of blanks only, or one that starts with "(".
    if (name.empty()) return {ftUnknown, 0};
    // Must come before the table, whose INTEGER row would return ftInteger. Only this spelling
    // counts: "INT" goes to the table even with autoIncrement set.
    if (autoIncrement && name == u"INTEGER") return {ftAutoInc, 0};
    for (const auto& rule : kSqliteTypes) {
        if (name != rule.Name) continue;
        if (!rule.Sized) return {rule.DataType, 0};
        const int32_t size = FirstArgument(declaredType, open);
        // "VARCHAR(20)" gives ftString of size 20 and a bare "VARCHAR" or "TEXT" gives ftMemo.
        // "VARCHAR(0)" stays ftString of size 0, whereas OdbcColumnType turns a zero width into a
        // memo.
        return size >= 0 ? TColumnType{ftString, size} : TColumnType{ftMemo, 0};
    }
    return {ftMemo, 0};
}

TColumnType OdbcColumnType(int32_t sqlType, int64_t columnSize, bool autoUnique, bool isUnsigned) {
    // The column size arrives as 64 bits: a negative one becomes 0 and one above 2147483647
    // becomes 2147483647, so the cast can't change the value.
    const auto size =
        static_cast<int32_t>(std::clamp<int64_t>(columnSize, 0, std::numeric_limits<int32_t>::max()));
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR: return size > 0 ? TColumnType{ftString, size} : TColumnType{ftMemo, 0}; // 0: no width
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: return {ftMemo, 0};
    case SQL_TINYINT: return {isUnsigned ? ftByte : ftShortint, 0};
    case SQL_SMALLINT: return {isUnsigned ? ftWord : ftSmallint, 0};
    case SQL_INTEGER:
        // Tested before the sign, so an unsigned auto-unique column is ftAutoInc too. The other
        // integer types ignore autoUnique.
        if (autoUnique) return {ftAutoInc, 0};
        return {isUnsigned ? ftLongWord : ftInteger, 0};
    // isUnsigned has no effect here; the field's range stays that of a signed 64-bit integer.
    case SQL_BIGINT: return {ftLargeint, 0};
    case SQL_BIT: return {ftBoolean, 0};
    case SQL_REAL: return {ftSingle, 0};
    // ODBC's SQL_FLOAT is double precision like SQL_DOUBLE; only SQL_REAL is single.
    case SQL_FLOAT:
    case SQL_DOUBLE: return {ftFloat, 0};
    case SQL_DECIMAL:
    case SQL_NUMERIC: return {ftCurrency, 0};
    // ODBC 2 and ODBC 3 number the date and time types differently, so both constants are listed
    // for each.
    case SQL_TYPE_DATE:
    case SQL_DATE: return {ftDate, 0};
    case SQL_TYPE_TIME:
    case SQL_TIME: return {ftTime, 0};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return {ftDateTime, 0};
    case SQL_BINARY:
    // A size of 0 is passed on as 0 here, with no switch to ftBlob.
    case SQL_VARBINARY: return {ftVarBytes, size};
    case SQL_LONGVARBINARY: return {ftBlob, 0};
    case SQL_GUID: return {ftGuid, 38};
    default: return {ftMemo, 0};
    }
}

} // namespace data::detail
