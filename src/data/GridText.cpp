// The grid's tab-separated text.
#include "data/GridText.h"

#include "data/DataSet.h"
#include "rtl/IntConv.h"

namespace data {

// The backslash is escaped too, so that a cell holding a backslash followed by the letter t stays
// distinct from one holding a tab.
String GridCellText(StringView text) {
    String out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'\\': out += u"\\\\"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

String GridHeaderLine(const TDataSet& DataSet) {
    String out = GridRowNumberHeader;
    // A closed dataset's fields are not visited, which leaves the row-number header alone on the
    // line.
    if (DataSet.Active())
        for (TField* f : *DataSet.Fields()) out += u'\t' + GridCellText(f->FieldName());
    out += u'\n';
    return out;
}

String GridRowLine(const TDataSet& DataSet, int64_t Row) {
    // Row is only printed; the caller must already have the cursor on the row it means.
    String out = rtl::IntToStr(Row);
    for (TField* f : *DataSet.Fields()) out += u'\t' + GridCellText(f->AsString());
    out += u'\n';
    return out;
}

String DataSetToGridText(TDataSet& DataSet) {
    String out = GridHeaderLine(DataSet);
    if (!DataSet.Active()) return out;
    DataSet.First();
    // The line is written before Next moves on, so three rows are numbered 0, 1 and 2.
    for (int64_t r = 0; !DataSet.Eof(); ++r, DataSet.Next()) out += GridRowLine(DataSet, r);
    return out;
}

} // namespace data
