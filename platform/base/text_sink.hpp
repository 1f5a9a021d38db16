#pragma once
// Where a program's text goes: the standard output or error stream of a process, or a string
// in a test. Text is UTF-8 with "\n" line ends; the sink turns it into what its target needs.

#include <string>
#include <string_view>

class TextSink {
public:
    virtual ~TextSink() = default;
    // Hands on `utf8` whole. A command that must write nothing when it fails builds its output
    // first and writes it with one call at the end. Raises EInOutError when the target fails.
    virtual void Write(std::string_view utf8) = 0;
};

// Keeps what is written, as it was written.
class StringSink final : public TextSink {
public:
    void Write(std::string_view utf8) override { text += utf8; }
    const std::string& Text() const { return text; }

private:
    std::string text;
};
