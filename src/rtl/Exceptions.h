// The runtime's exception classes: every error of the program is one of these.
#pragma once

#include "rtl/Strings.h"

#include <exception>

namespace rtl {

// Root of the program's exceptions. Message() is the text as UTF-16; what() gives it as UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(String message);
    ~Exception() override;

    const String& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FWhat.c_str(); }
    // The class name as the program shows it ("EConvertError").
    virtual String ClassName() const { return u"Exception"; }

private:
    String FMessage;
    std::string FWhat;
};

// Declares an exception class that adds nothing but its name.
#define RTL_DECLARE_EXCEPTION(Name, Base)                                                                    \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using TInherited = Base;                                                                             \
        using TInherited::TInherited;                                                                        \
        ::rtl::String ClassName() const override { return u"" #Name; }                                       \
    }

RTL_DECLARE_EXCEPTION(EConvertError, Exception);
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception);
RTL_DECLARE_EXCEPTION(EArgumentException, Exception);
RTL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);

// Raises the list's range error "Argument out of range".
[[noreturn]] void RaiseArgumentOutOfRange();
// Raises EInvalidCast "Invalid class typecast".
[[noreturn]] void RaiseInvalidCast();

} // namespace rtl
