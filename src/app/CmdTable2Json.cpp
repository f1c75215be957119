// `table2json`: a table of the database, or the rows of one SELECT statement, as interchange
// JSON, read the way the dataset screen reads it, with the same bytes; the rows are streamed
// (a unidirectional query, written as they are read), so no table is ever held.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/Form2.h"
#include "app/ProgramFiles.h"
#include "app/Settings.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "interchange/DataSetJson.h"
#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

namespace app {

int Table2JsonMain(const TArgs& Args, const TTable2JsonOptions& Options) {
    if (Options.Table && Options.Sql) return Args.UsageError("--table and --sql exclude each other");
    const rtl::String database = DatabaseFrom(Settings());
    // A failure names the database, as another command names its file; a connection string is
    // not shown, since it may hold a password.
    Args.SetSubject(database.rfind(u"odbc:", 0) == 0 ? "odbc:..." : rtl::Utf8Encode(database));
    data::TConnection connection;
    connection.Params()->SetValues(u"Database", database);
    data::TQuery query;
    query.SetConnection(&connection);
    query.SetUniDirectional(true);
    if (Options.Sql)
        query.SetSQL(rtl::Utf8Decode(*Options.Sql));
    else if (Options.Table)
        query.SetSQL(u"select * from " + connection.QuoteIdentifier(rtl::Utf8Decode(*Options.Table)));
    else
        query.SetSQL(TForm2::Query1SQL);
    query.Open();
    interchange::WriteDataSetJSON(&query, !Options.NoHeader, Options.Objects,
                                  [](std::string_view part) { Write(stdout, part); });
    Write(stdout, "\n");
    return kExitOk;
}

} // namespace app
