// `table2json`: a table of the database, or the rows of one SELECT statement, as interchange
// JSON, read the way the dataset screen reads it, with the same bytes; the rows are streamed
// (a unidirectional query, written as they are read), so no table is ever held.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/Form2.h"
#include "app/ScreenTexts.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "interchange/DataSetJson.h"
#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

#include <new>

namespace app {

int Table2JsonMain(const TArgs& Args) {
    const std::string* table = Args.Value("--table");
    const std::string* sql = Args.Value("--sql");
    if (table != nullptr && sql != nullptr) return Args.UsageError("--table and --sql exclude each other");
    try {
        data::TConnection connection;
        connection.Params()->SetValues(u"Database", TForm2::DatabaseName());
        data::TQuery query;
        query.SetConnection(&connection);
        query.SetUniDirectional(true);
        if (sql != nullptr)
            query.SetSQL(rtl::Utf8Decode(*sql));
        else if (table != nullptr)
            query.SetSQL(u"select * from " + connection.QuoteIdentifier(rtl::Utf8Decode(*table)));
        else
            query.SetSQL(texts::Query1SQL);
        query.Open();
        interchange::WriteDataSetJSON(&query, !Args.Has("--no-header"), Args.Has("--objects"),
                                      [](std::string_view part) { Write(stdout, part); });
        Write(stdout, "\n");
        return kExitOk;
    } catch (const rtl::Exception& e) {
        WriteException(e);
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        Args.Error("out of memory");
        return kExitFailed;
    }
}

} // namespace app
