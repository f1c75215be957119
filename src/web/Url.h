// Building request URLs: the query-value encodings and the base URL of a configured host.
#pragma once

#include "rtl/Strings.h"

namespace web {

using rtl::String;
using rtl::StringView;

// The query-value encoding of the weather query: Text as UTF-8, each byte below 33 or above 127,
// each of * < > # % " { } | \ ^ [ ] ` and each byte equal to the code of a character of
// ExtraChars written as "%" and two upper-case hexadecimal digits; every other byte (127, & / ?
// : + ; and the rest of printable ASCII) stays as it is.
String PercentEncodeQueryValue(StringView Text, StringView ExtraChars);

// Text as UTF-8 with every byte but the unreserved characters of RFC 3986 (letters, digits,
// - . _ ~) written as "%XX", so that text from a user can never add a parameter to a query.
String PercentEncodeUnreserved(StringView Text);

// A configured host ("scheme://host[:port]") as the start of a URL: "http://" is put in front
// when the text names no scheme. Blanks around the text are dropped; nothing else is changed.
String HostBaseURL(StringView Host);

// The scheme, host and port of URL (what stands before its path, query or fragment, without a
// user name or password): what error messages name, so that no query value shows in one.
String URLOrigin(StringView URL);

} // namespace web
