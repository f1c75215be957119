// The dataset as the dataset screen's grid lists it, as tab-separated text: a header row ("序号",
// then every field name in order), then one line per row (its number from 0, then every field's
// AsString under its own header). Each line ends with a line feed. Inside a cell a backslash is
// written \\, a tab \t, a line feed \n and a carriage return \r, so one line is one row.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>

namespace data {

class TDataSet;

// The header of the row-number column.
inline constexpr const char16_t* GridRowNumberHeader = u"序号";

// One cell's text with the escapes above.
rtl::String GridCellText(rtl::StringView text);
// The header line of an open dataset's grid ("序号" and the field names, a line feed), and the line
// of its current row, numbered Row: what DataSetToGridText writes, a line at a time.
rtl::String GridHeaderLine(const TDataSet& DataSet);
rtl::String GridRowLine(const TDataSet& DataSet, int64_t Row);
// The whole grid of an open dataset; walks it from its first row and leaves it after the last.
// A closed dataset gives just the header row "序号".
rtl::String DataSetToGridText(TDataSet& DataSet);

} // namespace data
