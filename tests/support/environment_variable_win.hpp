#pragma once
// An environment variable of this process, and so of every program it starts, set for the
// fixture's life and then put back as it was.

#include <optional>
#include <string>

class ScopedVariable {
public:
    ScopedVariable(const std::string& name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    // The variable's value now; nullopt when it is not set.
    static std::optional<std::string> Value(const std::string& name);

private:
    std::string name;
    std::optional<std::string> previous;
};
