#pragma once
// One thing the doctor found about the machine: what it is about, what is wrong or worth
// knowing, and what to do, each in one line. `id` names the kind of finding and never changes
// once published (scripts match on it); the texts may be worded better later.

#include <string>

enum class Severity { Error, Warning, Info };

struct Finding {
    std::string id;       // "active-missing-file"
    Severity severity = Severity::Info;
    std::string subject;  // the registry value, file or variable it is about
    std::string message;
    std::string advice;
    std::string fix = {};  // one line: what `tolvanectl fix <id>` would do; empty when none
};

// "error", "warning", "info".
inline const char* SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
    }
    return "info";
}
