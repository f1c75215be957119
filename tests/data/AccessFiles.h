// The fixture of the tests that read the public Access sample files: copies in a temporary
// folder, a query opened on one of them, and the columns' names and types as text.
#pragma once

#include "Fixtures.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fixtures {

class TAccessFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"nwind.mdb", "ASampleDatabase.accdb"})
            std::filesystem::copy_file(std::filesystem::path(JP_FIXTURES_DIR) / name, FDir / name);
    }

    // Opens the query on a database of the temporary folder (or on an odbc: text).
    void Open(const rtl::String& database, const rtl::String& sql) {
        Query1.Close();
        Connection1.Close();
        Connection1.Params()->SetValues(u"Database", database);
        Query1.SetConnection(&Connection1);
        Query1.SetSQL(sql);
        Query1.Open();
    }
    rtl::String File(const char* name) const { return PathText(FDir / name); }

    std::string Types() const {
        std::string s;
        for (data::TField* f : *Query1.Fields())
            s += rtl::Utf8Encode(f->FieldName() + u":" + data::FieldTypeName(f->DataType())) + " ";
        return s;
    }

    TTempDir FDir;
    data::TConnection Connection1;
    data::TQuery Query1;
};

} // namespace fixtures
