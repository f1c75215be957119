// The two exception classes of the JSON library; neither derives from the other.
#pragma once

#include "rtl/Exceptions.h"

namespace json {

// Malformed UTF-8, failed conversions, missing values.
RTL_DECLARE_EXCEPTION(EJSONException, rtl::Exception);
// Malformed path expressions.
RTL_DECLARE_EXCEPTION(EJSONPathException, rtl::Exception);

} // namespace json
