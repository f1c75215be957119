// TObject: the root of the program's polymorphic classes (class name, text form, identity casts).
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/Strings.h"

namespace rtl {

class TObject {
public:
    virtual ~TObject() = default;
    // The class name as the program shows it ("TJSONObject").
    virtual String ClassName() const = 0;
    // The object's text form; the class name unless a class says otherwise.
    virtual String ToString() const { return ClassName(); }
};

// The checked cast: an absent object stays absent; an object of another class raises
// EInvalidCast "Invalid class typecast".
template <class T, class U> T* As(U* object) {
    if (object == nullptr) return nullptr;
    if (auto* t = dynamic_cast<T*>(object)) return t;
    RaiseInvalidCast();
}

} // namespace rtl
