// The dataset layer's own exception: a dataset, a field or a database refused an operation.
// Text that a field cannot take raises rtl::EConvertError instead.
#pragma once

#include "rtl/Exceptions.h"

namespace data {

// ErrorCode() is the database back end's own code for the failure, beside the message: the
// SQLite result code ("SQLITE_CANTOPEN"), the ODBC SQLSTATE ("42S02") or the libmdb call that
// failed ("mdb_open"); empty when the dataset layer itself refused.
class EDatabaseError : public ::rtl::Exception {
public:
    explicit EDatabaseError(rtl::String message, rtl::String code = rtl::String())
        : Exception(std::move(message)), FErrorCode(std::move(code)) {}
    ::rtl::String ClassName() const override { return u"EDatabaseError"; }
    const rtl::String& ErrorCode() const noexcept { return FErrorCode; }

private:
    rtl::String FErrorCode;
};

} // namespace data
