/*
 * Renders a DoctorReport as text or as a schema-numbered JSON document. The text form prints each
 * view's heading and findings, then the general findings under one heading. It ends with a summary
 * line that counts errors, warnings and notes across every section and gives each view's outcome.
 * The JSON form writes the same views and general findings, without the counts or the outcomes.
 */
#include "ctl/doctor_report.hpp"

#include "ctl/arch.hpp"
#include "ctl/json_forms.hpp"
#include "platform/base/json_writer.hpp"

namespace {

constexpr std::string_view findingIndent = "             ";  // under the message column

// Tallies severities across every section for the closing summary. Any severity other than Error
// or Warning is counted as a note.
struct Counts {
    size_t errors = 0, warnings = 0, notes = 0;

    void Add(const std::vector<Finding>& findings) {
        for (const Finding& finding : findings) {
            if (finding.severity == Severity::Error) ++errors;
            else if (finding.severity == Severity::Warning) ++warnings;
            else ++notes;
        }
    }
};

// The singular is used only for exactly one: 0 gives "0 errors", and 1 gives "1 error".
std::string Counted(size_t count, const char* one, const char* many) {
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

void AppendFindings(std::string& text, const std::vector<Finding>& findings) {
    if (findings.empty()) {
        text += "  no findings\n";
        return;
    }
    for (const Finding& finding : findings) {
        std::string severity = SeverityName(finding.severity);
        // resize pads the severity name with spaces to nine characters, or cuts a longer one, so
        // the ids start in one column.
        severity.resize(9, ' ');
        text += "  ";
        text += severity;
        text += finding.id;
        text += "  ";
        text += finding.subject;
        text += '\n';
        text += findingIndent;
        text += finding.message;
        text += '\n';
        text += findingIndent;
        text += "advice: ";
        text += finding.advice;
        text += '\n';
    }
}

// A view counts as having no runtime active only when it carries the "active-absent" finding.
// Otherwise a view that does not load is described as having an active runtime that fails.
bool NoneActive(const ViewReport& view) {
    for (const Finding& finding : view.findings)
        if (finding.id == "active-absent") return true;
    return false;
}

std::string Heading(const ViewReport& view) {
    std::string text(ArchName(view.view));
    // The Machine view, the single view of the Linux doctor, gets no bit-width label.
    text += view.view == RegistryView::Bits32   ? " (32-bit applications): "
            : view.view == RegistryView::Machine ? ": "
                                                 : " (64-bit applications): ";
    text += view.activeRuntimeLoads ? "the active runtime loads\n"
            : NoneActive(view)      ? "no runtime is active\n"
                                    : "the active runtime does not load\n";
    return text;
}

std::string Outcome(const ViewReport& view) {
    std::string text(ArchName(view.view));
    text += view.activeRuntimeLoads ? " applications get the active runtime"
            : NoneActive(view)      ? " applications get none"
                                    : " applications do not get the active runtime";
    return text;
}

void WriteFindings(JsonWriter& json, const std::vector<Finding>& findings) {
    json.BeginArray();
    for (const Finding& finding : findings) {
        json.BeginObject();
        json.Key("id").String(finding.id);
        json.Key("severity").String(SeverityName(finding.severity));
        json.Key("subject").String(finding.subject);
        json.Key("message").String(finding.message);
        json.Key("advice").String(finding.advice);
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace

std::string DoctorText(const DoctorReport& report) {
    std::string text;
    Counts counts;
    for (const ViewReport& view : report.views) {
        // A blank line separates the sections but never leads the text.
        if (!text.empty()) text += '\n';
        text += Heading(view);
        AppendFindings(text, view.findings);
        counts.Add(view.findings);
    }
    if (!report.general.empty()) {
        if (!text.empty()) text += '\n';
        text += "both views and the environment:\n";
        AppendFindings(text, report.general);
        counts.Add(report.general);
    }

    text += '\n';
    text += Counted(counts.errors, "error", "errors");
    text += ", ";
    text += Counted(counts.warnings, "warning", "warnings");
    text += ", ";
    text += Counted(counts.notes, "note", "notes");
    text += ':';
    // The outcomes follow the colon, separated by "; ", so two views end as ": <first outcome>;
    // <second outcome>.".
    for (size_t i = 0; i < report.views.size(); ++i) {
        text += i == 0 ? " " : "; ";
        text += Outcome(report.views[i]);
    }
    text += ".\n";
    return text;
}

std::string DoctorJson(const DoctorReport& report) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const ViewReport& view : report.views) {
        json.BeginObject();
        json.Key("arch").String(ArchName(view.view));
        json.Key("activeRuntimeLoads").Boolean(view.activeRuntimeLoads);
        json.Key("findings");
        WriteFindings(json, view.findings);
        json.EndObject();
    }
    json.EndArray();
    // The general findings go under the top-level "findings" key, which is an empty array when
    // there are none.
    json.Key("findings");
    WriteFindings(json, report.general);
    json.EndObject();
    return json.Text();
}
