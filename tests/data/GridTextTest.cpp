// The grid's tab-separated text: header row, rows numbered from 0, values under their own headers,
// the escapes inside a cell, an empty and a closed table.
#include "Fixtures.h"
#include "data/GridText.h"
#include "data/MemTable.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

namespace {

using namespace data;
using fixtures::AppendRow;
using fixtures::OpenTable;

TEST(GridText, RowsUnderTheirHeaders) {
    TMemTable t;
    OpenTable(t, {{u"ID", ftInteger}, {u"名称", ftString, 20}, {u"Note", ftMemo}});
    EXPECT_EQ(rtl::Utf8Encode(DataSetToGridText(t)), "序号\tID\t名称\tNote\n");
    AppendRow(t, {u"1", u"abc", u"a\tb\\c\r\nd"});
    AppendRow(t, {u"2", nullptr, u""});
    EXPECT_EQ(rtl::Utf8Encode(DataSetToGridText(t)), "序号\tID\t名称\tNote\n"
                                                     "0\t1\tabc\ta\\tb\\\\c\\r\\nd\n"
                                                     "1\t2\t\t\n");
    EXPECT_TRUE(t.Eof());
    t.Close();
    EXPECT_EQ(rtl::Utf8Encode(DataSetToGridText(t)), "序号\n");
    EXPECT_EQ(GridCellText(u"\\\t\n\r"), u"\\\\\\t\\n\\r");
}

} // namespace
