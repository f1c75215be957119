// The dataset layer's own exception: a dataset, a field or a database refused an operation.
// Text that a field cannot take raises rtl::EConvertError instead.
#pragma once

#include "rtl/Exceptions.h"

namespace data {

RTL_DECLARE_EXCEPTION(EDatabaseError, ::rtl::Exception);

} // namespace data
