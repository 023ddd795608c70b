#pragma once
// One error type for the whole program. A core function returns its result or
// throws a qd::Error (or a type derived from it); windows catch, tell the user
// when the user must know, and leave their data as it was.
#include <stdexcept>
#include <string>

namespace qd {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number or text conversion that the original runtime would have refused
// (overflow, division by zero, text that is not a number where one is required).
class ConversionError : public Error {
public:
    using Error::Error;
};

// A small text file (.dat) that cannot be read or written as records.
class RecordError : public Error {
public:
    RecordError(const std::string& what, long line = 0) : Error(what), line_(line) {}
    long line() const { return line_; }
private:
    long line_;
};

// File system failures (missing folder, cannot write, cannot replace).
class FileError : public Error {
public:
    using Error::Error;
};

}  // namespace qd
