// JSON to table: load a JSON text of records (a header record with the field types, then the rows)
// into an in-memory table, then list the table. The dataset screen's second button (json转数据集)
// runs LoadTable on its text area, shows the milliseconds in a message box and lists the table in
// its grid; this program reads the text from standard input and prints the milliseconds, then the
// grid as text (a header line, then one line per row, tab-separated).
//
//   c++ -std=c++20 json_to_table.cpp $(pkg-config --cflags --libs json-primer-data) -o json_to_table
//   ./table_to_json data.db | tail -n +2 | ./json_to_table
#include "data/GridText.h"
#include "data/MemTable.h"
#include "interchange/DataSetJson.h"
#include "rtl/IntConv.h"
#include "rtl/Process.h"
#include "rtl/Utf8.h"

#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>

namespace json_to_table {

using rtl::String;

// Loads the JSON records of Text into Table (its fields made from the header record); returns the
// milliseconds it took. A text that is no such JSON raises an exception.
String LoadTable(const String& Text, data::TMemTable* Table) {
    const uint32_t t0 = rtl::GetTickCount();
    interchange::JSONTextToDataSet(Text, Table);
    // Taken as a 32-bit unsigned difference, a wrap of the tick counter in between does no harm.
    return rtl::UIntToStr(static_cast<uint32_t>(rtl::GetTickCount() - t0));
}

} // namespace json_to_table

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() {
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    try {
        data::TMemTable table;
        std::cout << rtl::Utf8Encode(json_to_table::LoadTable(rtl::Utf8Decode(input), &table)) << '\n';
        // "序号" and the field names, then each row's number from 0 and its values as text.
        std::cout << rtl::Utf8Encode(data::DataSetToGridText(table));
    } catch (const rtl::Exception& e) {
        std::cerr << rtl::Utf8Encode(e.Message()) << '\n';
        return 1;
    }
}
#endif
