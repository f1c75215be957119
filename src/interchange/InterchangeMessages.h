// Every message text of the dataset-JSON converter, in one place.
#pragma once

namespace interchange {

inline constexpr const char16_t* SNoDataSet = u"No dataset given";
inline constexpr const char16_t* SNoArray = u"No array given";
inline constexpr const char16_t* STextNotJSON = u"The text is not JSON";
// The element's position, counted from 0.
inline constexpr const char16_t* SElementNotRecord =
    u"Element %d of the array is neither an object nor an array";
// The record's position counted from 0, its number of values, the dataset's number of fields.
inline constexpr const char16_t* SRecordTooLong =
    u"Element %d of the array has %d values, but the dataset has %d fields";
inline constexpr const char16_t* SHeaderNotObject =
    u"The first element of the array contains \"IsStru\" but is no object, so it is no header";

} // namespace interchange
