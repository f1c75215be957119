// Table to JSON: read a database table with a query and write its rows as one JSON text, a header
// record with the field types first, then one array per row. The dataset screen's first button
// (数据集转json) runs ConvertRows on its open query: the text goes into its text area, the
// milliseconds the conversion took into a message box. This program prints the milliseconds, then
// the text.
//
//   c++ -std=c++20 table_to_json.cpp $(pkg-config --cflags --libs json-primer-data) -o table_to_json
//   ./table_to_json /usr/share/json-primer/data.db
#include "data/Connection.h"
#include "data/Query.h"
#include "interchange/DataSetJson.h"
#include "rtl/IntConv.h"
#include "rtl/Process.h"
#include "rtl/Utf8.h"

#include <cstdint>
#include <iostream>

namespace table_to_json {

using rtl::String;

// The query the dataset screen reads its table with.
const char16_t* const SQL = u"select * from 项目";

struct TConverted {
    String Json;         // the rows as JSON text
    String Milliseconds; // how long the conversion took
};

// The rows of DataSet (open) as JSON: with the header record, each row an array.
TConverted ConvertRows(data::TDataSet* DataSet) {
    const uint32_t t0 = rtl::GetTickCount();
    TConverted out;
    out.Json = interchange::DataSetToJSONText(DataSet, true, false);
    // Taken as a 32-bit unsigned difference, a wrap of the tick counter in between does no harm.
    out.Milliseconds = rtl::UIntToStr(static_cast<uint32_t>(rtl::GetTickCount() - t0));
    return out;
}

} // namespace table_to_json

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr
            << "usage: table_to_json DATABASE (a SQLite file, an .mdb/.accdb file or odbc:CONNECTION)\n";
        return 2;
    }
    try {
        data::TConnection connection;
        connection.SetLoginPrompt(false);
        connection.Params()->SetValues(u"Database", rtl::Utf8Decode(argv[1]));
        data::TQuery query; // declared after its connection, so destroyed first
        query.SetConnection(&connection);
        query.SetSQL(table_to_json::SQL);
        query.Open();
        const table_to_json::TConverted converted = table_to_json::ConvertRows(&query);
        std::cout << rtl::Utf8Encode(converted.Milliseconds) << '\n'
                  << rtl::Utf8Encode(converted.Json) << '\n';
    } catch (const rtl::Exception& e) {
        std::cerr << rtl::Utf8Encode(e.Message()) << '\n';
        return 1;
    }
}
#endif
