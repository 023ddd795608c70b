#pragma once
// Errors of the printer object: the printer or the output file cannot be used.
// A printout that meets one stops; the window tells the user.
#include <string>

#include "platform/runtime/error.h"

namespace qd::print {

class PrintError : public qd::Error {
public:
    // message: a fixed user text (the window translates it); detail: what
    // follows it unchanged (a file name, the system's reason).
    explicit PrintError(const std::string& message, const std::string& detail = {})
        : qd::Error(detail.empty() ? message : message + " " + detail), message_(message), detail_(detail) {}
    const std::string& message() const { return message_; }
    const std::string& detail() const { return detail_; }
private:
    std::string message_;
    std::string detail_;
};

}  // namespace qd::print
