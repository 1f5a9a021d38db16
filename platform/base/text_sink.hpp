#pragma once
// Where a program's text goes: the standard output or error stream of a process, or a string
// in a test. Text is UTF-8 with "\n" line ends; the sink turns it into what its target needs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TextSink {
public:
    virtual ~TextSink() = default;
    // Hands on `utf8` whole. A command that must write nothing when it fails builds its output
    // first and writes it with one call at the end. Raises EInOutError when the target fails.
    virtual void Write(std::string_view utf8) = 0;
    // The width of the console the text is shown on, in columns; nullopt where it is not shown
    // on a console (a file, a pipe), where text goes in full.
    virtual std::optional<size_t> Columns() const { return std::nullopt; }
};

// Keeps what is written, as it was written.
class StringSink final : public TextSink {
public:
    // `columns` plays a console of that width.
    explicit StringSink(std::optional<size_t> columns = std::nullopt) : columns(columns) {}
    void Write(std::string_view utf8) override { text += utf8; }
    const std::string& Text() const { return text; }
    std::optional<size_t> Columns() const override { return columns; }

private:
    std::string text;
    std::optional<size_t> columns;
};
