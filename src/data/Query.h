// TQuery: a read-only dataset holding the rows of one SELECT statement. Opening connects (when
// needed), runs the statement and reads every row, so First walks the same rows again without
// running it again; the rows stay until the query closes. Field types follow the columns'
// declared types (detail/TypeMapping.h).
#pragma once

#include "data/DataSet.h"

namespace data {

class TConnection;

class TQuery : public TDataSet {
public:
    TQuery() = default;
    ~TQuery() override;

    // The connection is not owned; when it is destroyed first, the query is left without one.
    TConnection* Connection() const noexcept { return FConnection; }
    void SetConnection(TConnection* Value);

    const String& SQL() const noexcept { return FSQL; }
    // A new statement closes the query.
    void SetSQL(const String& Value);

    bool CanModify() const override { return false; }
    String ClassName() const override { return u"TQuery"; }

protected:
    void OpenCursor() override;

private:
    friend class TConnection;
    TConnection* FConnection = nullptr;
    String FSQL;
};

} // namespace data
