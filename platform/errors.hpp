#pragma once
// The errors that end a task. Each carries the exact text the user sees in the error report;
// the application object is the one place that catches them.

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }
    const std::string& Message() const noexcept { return message; }

private:
    std::string message;
};

// Malformed JSON text.
class EJsonParserError : public Exception {
    using Exception::Exception;
};

// A JSON value that has no text form (null, an object, an array).
class EConvertError : public Exception {
    using Exception::Exception;
};

// A file that exists but cannot be opened for reading.
class EFileOpenError : public Exception {
    using Exception::Exception;
};

// A registry value that cannot be read, enumerated or written.
class ERegistryException : public Exception {
    using Exception::Exception;
};

// A failed console read or write.
class EInOutError : public Exception {
    using Exception::Exception;
};
