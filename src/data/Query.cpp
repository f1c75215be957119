// The read-only query: its rows are read once, on open.
#include "data/Query.h"

#include "data/Connection.h"
#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/detail/Driver.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"

namespace data {

// Defined here because destroying FStream needs the complete TRowStream, which Query.h only
// declares.
TQuery::TQuery() = default;

TQuery::~TQuery() {
    // Without this the connection would keep a pointer to a destroyed query.
    if (FConnection != nullptr) FConnection->Detach(this);
}

void TQuery::SetConnection(TConnection* Value) {
    if (Value == FConnection) return;
    Close();
    if (FConnection != nullptr) FConnection->Detach(this);
    // Cleared before Attach, so that if Attach throws, the query has no connection instead of one
    // it has already left.
    FConnection = nullptr;
    if (Value != nullptr) Value->Attach(this);
    FConnection = Value;
}

void TQuery::SetSQL(const String& Value) {
    // Setting the same text again leaves an open query open, with its rows.
    if (Value == FSQL) return;
    Close();
    FSQL = Value;
}

void TQuery::SetUniDirectional(bool Value) {
    if (Value == IsUniDirectional()) return;
    Close();
    SetUniDirectionalMode(Value);
}

void TQuery::OpenCursor() {
    if (FConnection == nullptr) throw EDatabaseError(rtl::Format(SNoConnection, {ClassName()}));
    // A statement of blanks counts as none. Both checks come before Driver, which would open the
    // connection.
    if (rtl::Trim(FSQL).empty()) throw EDatabaseError(rtl::Format(SNoSQL, {ClassName()}));
    if (IsUniDirectional()) {
        FStream = detail::TConnectionAccess::Driver(*FConnection).Stream(FSQL);
        DefineColumns(FStream->Columns);
        TRow row(FStream->Columns.size());
        // The first row is read during opening and later ones come through FetchRow. An empty
        // result adds no row.
        if (FStream->Next(row)) Rows().push_back(std::move(row));
        return;
    }
    detail::TResult result = detail::TConnectionAccess::Driver(*FConnection).Select(FSQL);
    DefineColumns(result.Columns);
    Rows() = std::move(result.Rows);
}

void TQuery::CloseCursor() { FStream.reset(); }

// A query opened with all its rows has no stream, so there is nothing further to fetch.
bool TQuery::FetchRow(TRow& Row) { return FStream != nullptr && FStream->Next(Row); }

void TQuery::DefineColumns(const std::vector<detail::TColumn>& Columns) {
    TFieldDefs* defs = FieldDefs();
    defs->BeginUpdate();
    defs->Clear();
    try {
        for (const auto& c : Columns) {
            // A name the result already has (a join of two tables, say) gets a suffix.
            String name = c.Name;
            // The suffix is always added to the original name: three columns called ID become ID,
            // ID_1 and ID_2. Find ignores letter case, so id after ID becomes id_1.
            for (int n = 1; defs->Find(name) != nullptr; ++n) name = c.Name + u'_' + rtl::IntToStr(n);
            defs->Add(name, c.DataType, c.Size);
        }
    } catch (...) {
        // Matches BeginUpdate on the failing path, so the nesting count returns to its earlier
        // value.
        defs->EndUpdate();
        throw;
    }
    defs->EndUpdate();
}

} // namespace data
