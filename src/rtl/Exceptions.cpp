// Exception bodies: the UTF-8 form of the message is made once, when the exception is created.
#include "rtl/Exceptions.h"

#include "rtl/Messages.h"
#include "rtl/Utf8.h"

namespace rtl {

Exception::Exception(String message) : FMessage(std::move(message)), FWhat(Utf8Encode(FMessage)) {}
Exception::~Exception() = default;

void RaiseArgumentOutOfRange() { throw EArgumentOutOfRangeException(String(SArgumentOutOfRange)); }
void RaiseInvalidCast() { throw EInvalidCast(String(SInvalidCast)); }

} // namespace rtl
