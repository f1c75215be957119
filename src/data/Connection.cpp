// The connection, its parameters and the choice of back end.
#include "data/Connection.h"

#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/Query.h"
#include "data/detail/Driver.h"
#include "data/detail/ValueText.h"
#include "rtl/Format.h"
#include "rtl/Utf8.h"

#include <sys/stat.h>

#include <algorithm>

namespace data {

using detail::SameName;

// ---------------------------------------------------------------------------------------------
// TConnectionParams
// ---------------------------------------------------------------------------------------------
String TConnectionParams::Values(StringView Name) const {
    // SetValues keeps the names unique, so the first match is the only one. An absent name and a
    // name with an empty value give the same result here.
    for (const auto& [n, v] : FItems)
        if (SameName(n, Name)) return v;
    return String();
}

void TConnectionParams::SetValues(StringView Name, const String& Value) {
    // A known name keeps its place and its first spelling: "Database=a" followed by "DATABASE=b"
    // leaves one item, "Database" with the value b.
    for (auto& [n, v] : FItems)
        if (SameName(n, Name)) {
            v = Value;
            return;
        }
    FItems.emplace_back(String(Name), Value);
}

void TConnectionParams::Add(StringView NameValue) {
    // Only the first '=' splits, so a value may hold more of them: "Database=odbc:DSN=x" gives the
    // name "Database" and the value "odbc:DSN=x".
    const size_t eq = NameValue.find(u'=');
    if (eq == StringView::npos)
        SetValues(NameValue, String());
    else
        SetValues(NameValue.substr(0, eq), String(NameValue.substr(eq + 1)));
}

String TConnectionParams::Text() const {
    String t;
    for (const auto& [n, v] : FItems) {
        if (!t.empty()) t += u'\n';
        t += n + u'=' + v;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// TConnection
// ---------------------------------------------------------------------------------------------
namespace {

bool EndsWithNoCase(StringView s, StringView suffix) {
    // The size test must come first: for a shorter s the unsigned subtraction would wrap around.
    return s.size() >= suffix.size() && SameName(s.substr(s.size() - suffix.size()), suffix);
}

constexpr StringView kOdbcPrefix = u"odbc:";

} // namespace

TConnection::TBackEnd TConnection::BackEndFor(StringView Database) {
    // The prefix is tested before the endings, so "odbc:DBQ=stock.mdb" goes to ODBC although it
    // ends in .mdb.
    if (Database.size() >= kOdbcPrefix.size() &&
        SameName(Database.substr(0, kOdbcPrefix.size()), kOdbcPrefix))
        return TBackEnd::Odbc;
    if (EndsWithNoCase(Database, u".mdb") || EndsWithNoCase(Database, u".accdb")) return TBackEnd::AccessFile;
    return TBackEnd::SQLite;
}

TConnection::TConnection() = default;

TConnection::~TConnection() {
    // The driver is still open here, as members are destroyed only after this body, so a query can
    // still close against it.
    for (TQuery* q : FQueries) {
        // A unidirectional query reads from the connection as it moves: it closes with it. A query
        // holding its rows keeps them.
        if (q->UniDirectional()) q->Close();
        // A query may outlive the connection and must not keep a pointer to it.
        q->FConnection = nullptr;
    }
}

void TConnection::SetConnected(bool Value) {
    if (Value == Connected()) return;
    if (!Value) {
        // Every query closes here, also one holding its rows, and before the driver it may be
        // reading from is released.
        for (TQuery* q : FQueries) q->Close();
        FDriver.reset();
        return;
    }
    // The handler runs before Database is read, so it can still set or change that parameter.
    if (FBeforeConnect) FBeforeConnect(this);
    const String database = FParams.Values(u"Database");
    if (database.empty()) throw EDatabaseError(SNoDatabase);
    // FDriver is assigned only once an open call has returned; an exception leaves it null, which
    // is what Connected() reports as closed.
    switch (BackEndFor(database)) {
    case TBackEnd::Odbc: FDriver = detail::OpenOdbc(database.substr(kOdbcPrefix.size())); break;
    case TBackEnd::AccessFile: FDriver = detail::OpenMdb(database); break;
    case TBackEnd::SQLite: FDriver = detail::OpenSqlite(database); break;
    }
}

String TConnection::QuoteIdentifier(StringView Name) {
    return detail::TConnectionAccess::Driver(*this).QuoteIdentifier(Name);
}

void TConnection::Attach(TQuery* q) {
    // Attaching twice keeps one entry, so closing visits each query once.
    if (std::find(FQueries.begin(), FQueries.end(), q) == FQueries.end()) FQueries.push_back(q);
}

void TConnection::Detach(TQuery* q) noexcept { std::erase(FQueries, q); }

} // namespace data
