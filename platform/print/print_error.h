#pragma once
// Errors of the printer object: the printer or the output file cannot be used.
// A printout that meets one stops; the window tells the user.
#include "platform/runtime/error.h"

namespace qd::print {

class PrintError : public qd::Error {
public:
    using qd::Error::Error;
};

}  // namespace qd::print
