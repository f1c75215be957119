// The answers of the bundled sample service: realistic records for a few IP addresses, two
// cities' weather and a few parcels, as UTF-8 JSON texts.
#pragma once

#include <string>
#include <string_view>

namespace web::engine {

// The IP location record for Ip: code 0 and the location for an address the samples list, code 1
// and a reason for any other.
std::string IpLocationAnswer(std::string_view Ip);

// The weather of Location (UTF-8): error 0 with several days and index items for 西安 and 北京,
// error -3 for any other place.
std::string WeatherAnswer(std::string_view Location);

// The tracking events of parcel PostId with courier Type: message "ok" and the events, newest
// first, for the parcels the samples list; another message and no events for any other.
std::string ParcelAnswer(std::string_view Type, std::string_view PostId);

// Text (UTF-8) as a JSON string literal, quotation marks included.
std::string JsonQuoted(std::string_view Text);

} // namespace web::engine
