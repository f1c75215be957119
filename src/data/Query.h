// TQuery: a read-only dataset holding the rows of one SELECT statement. Opening connects (when
// needed), runs the statement and reads every row, so First walks the same rows again without
// running it again; the rows stay until the query closes. Field types follow the columns'
// declared types (detail/TypeMapping.h).
#pragma once

#include "data/DataSet.h"

#include <memory>

namespace data {

class TConnection;
namespace detail {
class TRowStream;
struct TColumn;
} // namespace detail

class TQuery : public TDataSet {
public:
    TQuery();
    ~TQuery() override;

    // The connection is not owned; when it is destroyed first, the query is left without one.
    TConnection* Connection() const noexcept { return FConnection; }
    void SetConnection(TConnection* Value);

    const String& SQL() const noexcept { return FSQL; }
    // A new statement closes the query.
    void SetSQL(const String& Value);

    // A unidirectional query (set while closed; a change closes it) reads one row at a time
    // and keeps only the current one, so it walks a table of any size in little memory; it
    // moves forward only. Its fields and values are those the query would otherwise hold.
    bool UniDirectional() const noexcept { return IsUniDirectional(); }
    void SetUniDirectional(bool Value);

    bool CanModify() const override { return false; }
    String ClassName() const override { return u"TQuery"; }

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    bool FetchRow(TRow& Row) override;

private:
    friend class TConnection;
    void DefineColumns(const std::vector<detail::TColumn>& Columns);
    TConnection* FConnection = nullptr;
    String FSQL;
    std::unique_ptr<detail::TRowStream> FStream;
};

} // namespace data
