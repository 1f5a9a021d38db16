/*
 * Turns a DoctorReport into console text or into one JSON document. DoctorText goes through the
 * views in order. For each view it writes a heading, the system's loader when one is known, and
 * the view's findings through AppendFindings, and it tallies their severities in a Counts. The
 * general findings come next, then one summary line built from the tallies and each view's
 * Outcome. DoctorJson writes the same views with their loader generations and findings, then the
 * general findings at the top level. AppendFindings and WriteFindings are exported through the
 * header.
 */
#include "ctl/reports/doctor_report.hpp"

#include <algorithm>

#include "ctl/reports/json_forms.hpp"
#include "ctl/reports/layers_report.hpp"
#include "ctl/views/arch.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text.hpp"
#include "platform/base/text_table.hpp"

namespace {

// The message, advice and fix lines start at this indent, and so does a subject that is moved
// under its id. AppendFindings also uses its size to keep room for the subject on a very narrow
// console.
constexpr std::string_view findingIndent = "             ";  // under the message column

// Tallies findings by severity for the summary line; any severity other than Error or Warning
// counts as a note.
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

// Joins a number with the singular or plural word: Counted(1, "error", "errors") gives "1 error",
// and a count of 0 gives "0 errors".
std::string Counted(size_t count, const char* one, const char* many) {
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

// A view counts as having no active runtime only when one of its findings has the id
// "active-absent". Heading and Outcome then use "none" wording instead of "does not load".
bool NoneActive(const ViewReport& view) {
    for (const Finding& finding : view.findings)
        if (finding.id == "active-absent") return true;
    return false;
}

// On Linux the headline counts the system's loader and the newest; elsewhere every generation.
bool HeadlineLoads(const ViewReport& view) {
    // With no known system loader or no loader generations, the view's own flag decides. Otherwise
    // two generations must both load the active runtime: the one holding the system loader's
    // version (LegacyLoader when that version is unknown) and the last one in the list.
    if (!view.systemLoader || view.loaders.empty()) return view.activeRuntimeLoads;
    return GenerationOf(view.loaders, view.systemLoader->version.value_or(LegacyLoader)).activeRuntimeLoads &&
           view.loaders.back().activeRuntimeLoads;
}

// The view's name, a bitness suffix (none for the Machine view), then one of three verdicts, for
// example "x64 (64-bit applications): the active runtime loads".
std::string Heading(const ViewReport& view) {
    std::string text(ArchName(view.view));
    text += view.view == RegistryView::Bits32   ? " (32-bit applications): "
            : view.view == RegistryView::Machine ? ": "
                                                 : " (64-bit applications): ";
    text += HeadlineLoads(view) ? "the active runtime loads"
            : NoneActive(view)      ? "no runtime is active"
                                    : "the active runtime does not load";
    return text;
}

// The summary's clause for one view, chosen the same three ways as Heading, for example "x86
// applications get none".
std::string Outcome(const ViewReport& view) {
    std::string text(ArchName(view.view));
    text += HeadlineLoads(view) ? " applications get the active runtime"
            : NoneActive(view)      ? " applications get none"
                                    : " applications do not get the active runtime";
    return text;
}

// An unknown version becomes JSON null rather than an empty string.
std::optional<std::string> VersionText(const std::optional<LoaderVersion>& version) {
    return version ? std::optional<std::string>(version->Text()) : std::nullopt;
}

// Writes one object per loader generation. An unknown from/to bound becomes null, and a generation
// without chains gets "chains": null. "activeFile" is written only when the view itself has an
// activeFile, so registry views never carry the member.
void WriteLoaders(JsonWriter& json, const ViewReport& view) {
    json.BeginArray();
    for (const LoaderGeneration& generation : view.loaders) {
        json.BeginObject();
        json.Key("from").OptionalString(VersionText(generation.from));
        json.Key("to").OptionalString(VersionText(generation.to));
        json.Key("activeRuntimeLoads").Boolean(generation.activeRuntimeLoads);
        json.Key("runtime").OptionalString(generation.runtime);
        if (view.activeFile) json.Key("activeFile").OptionalString(generation.activeFile);
        json.Key("chains");
        if (generation.chains) WriteLayerChains(json, generation.chains->standard, generation.chains->elevated);
        else json.Null();
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace

// Each head is two spaces, the severity padded to nine columns, the id and two spaces. With width
// 0 the subject is written whole. When the head plus 20 columns fits, the subject is shortened to
// the rest of the line less one column: a 40-column head at width 80 leaves the subject 39
// columns. Otherwise the subject goes on its own line.
void AppendFindings(std::string& text, const std::vector<Finding>& findings, size_t width) {
    if (findings.empty()) {
        text += "  no findings\n";
        return;
    }
    for (const Finding& finding : findings) {
        std::string severity = SeverityName(finding.severity);
        // resize pads a shorter name with spaces, so the ids of all findings start in the same
        // column.
        severity.resize(9, ' ');
        std::string head = "  ";
        head += severity;
        head += finding.id;
        head += "  ";
        text += head;
        if (width == 0) {
            text += VisibleText(finding.subject);
        } else if (const size_t used = DisplayWidth(head); used + 20 < width) {
            text += ShortenMiddle(finding.subject, width - 1 - used);
        } else {
            // Too narrow for the subject beside the id: it goes under it.
            text.pop_back();
            text.pop_back();
            text += '\n';
            text += findingIndent;
            text += ShortenMiddle(finding.subject, std::max<size_t>(width - 1, findingIndent.size() + 12) -
                                                       findingIndent.size());
        }
        text += '\n';
        // Message, advice and fix wrap to the width, with continuation lines at findingIndent. The
        // advice and fix lines carry their label on the first line only. The fix reads as a
        // sentence: "tolvanectl fix <id> would <fix>.".
        text += WrapText(finding.message, width, findingIndent, findingIndent);
        std::string advice(findingIndent);
        advice += "advice: ";
        text += WrapText(finding.advice, width, advice, findingIndent);
        if (finding.fix.empty()) continue;
        std::string fix(findingIndent);
        fix += "fix: ";
        text += WrapText("tolvanectl fix " + finding.id + " would " + finding.fix + ".", width, fix, findingIndent);
    }
}

// "fix" is always present in each object, and it is null when the finding has none.
void WriteFindings(JsonWriter& json, const std::vector<Finding>& findings) {
    json.BeginArray();
    for (const Finding& finding : findings) {
        json.BeginObject();
        json.Key("id").String(finding.id);
        json.Key("severity").String(SeverityName(finding.severity));
        json.Key("subject").String(finding.subject);
        json.Key("message").String(finding.message);
        json.Key("advice").String(finding.advice);
        json.Key("fix");
        if (finding.fix.empty())
            json.Null();
        else
            json.String(finding.fix);
        json.EndObject();
    }
    json.EndArray();
}


// Blocks are separated by one blank line, with none before the first. Wrapped headings continue
// four spaces in. The tallies include the general findings. An example summary: "1 error, 0
// warnings, 0 notes: x64 applications do not get the active runtime; x86 applications get none."
std::string DoctorText(const DoctorReport& report, size_t width) {
    std::string text;
    Counts counts;
    for (const ViewReport& view : report.views) {
        if (!text.empty()) text += '\n';
        text += WrapText(Heading(view), width, "", "    ");
        if (view.systemLoader) {
            const std::string version =
                view.systemLoader->version ? view.systemLoader->version->Text() : "of unknown version";
            text += WrapText("  the system's loader: " + view.systemLoader->file + " (" + version + ")", width, "", "    ");
        }
        AppendFindings(text, view.findings, width);
        counts.Add(view.findings);
    }
    if (!report.general.empty()) {
        if (!text.empty()) text += '\n';
        text += "both views and the environment:\n";
        AppendFindings(text, report.general, width);
        counts.Add(report.general);
    }

    // This newline always separates the summary from what comes before it.
    text += '\n';
    std::string summary = Counted(counts.errors, "error", "errors");
    summary += ", ";
    summary += Counted(counts.warnings, "warning", "warnings");
    summary += ", ";
    summary += Counted(counts.notes, "note", "notes");
    summary += ':';
    for (size_t i = 0; i < report.views.size(); ++i) {
        summary += i == 0 ? " " : "; ";
        summary += Outcome(report.views[i]);
    }
    summary += '.';
    text += WrapText(summary, width, "", "");
    return text;
}

// A view's "activeFile" is written only when the view has one, and it is null when that file name
// is empty. "systemLoader" appears only when the loader is known. The top-level "findings" are
// always present, as an empty array when there are no general findings.
std::string DoctorJson(const DoctorReport& report) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const ViewReport& view : report.views) {
        json.BeginObject();
        json.Key("arch").String(ArchName(view.view));
        if (view.activeFile)
            json.Key("activeFile").OptionalString(view.activeFile->empty() ? std::nullopt : view.activeFile);
        json.Key("activeRuntimeLoads").Boolean(view.activeRuntimeLoads);
        json.Key("loaders");
        WriteLoaders(json, view);
        if (view.systemLoader) {
            json.Key("systemLoader").BeginObject();
            json.Key("path").String(view.systemLoader->path);
            json.Key("file").String(view.systemLoader->file);
            json.Key("version").OptionalString(VersionText(view.systemLoader->version));
            json.EndObject();
        }
        json.Key("findings");
        WriteFindings(json, view.findings);
        json.EndObject();
    }
    json.EndArray();
    json.Key("findings");
    WriteFindings(json, report.general);
    json.EndObject();
    return json.Text();
}
