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

// A registry key or value that cannot be opened, read, enumerated or written. SystemCode() is
// the system's error code behind it (5 when access was denied); 0 where the system reported
// none, as for a value of the wrong type.
class ERegistryException : public Exception {
public:
    explicit ERegistryException(std::string message, long systemCode = 0)
        : Exception(std::move(message)), systemCode(systemCode) {}
    long SystemCode() const noexcept { return systemCode; }

private:
    long systemCode;
};

// A file or link that cannot be created, replaced or renamed. SystemCode() is the system's error
// number (EACCES or EPERM when the folder belongs to someone else).
class EFileWriteError : public Exception {
public:
    explicit EFileWriteError(std::string message, int systemCode = 0)
        : Exception(std::move(message)), systemCode(systemCode) {}
    int SystemCode() const noexcept { return systemCode; }

private:
    int systemCode;
};

// A failed console read or write.
class EInOutError : public Exception {
    using Exception::Exception;
};

// A command line that asks for something the program does not offer: an unknown command or
// option, a missing or surplus argument. The message says what was wrong, without the
// program's name.
class EUsageError : public Exception {
    using Exception::Exception;
};
