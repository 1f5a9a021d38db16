/*
 * Makes the decisions that `run` needs before it starts a program. It splits the operands around
 * "--", picks the registry view whose loader the program uses, and builds warning lines for when
 * that loader will ignore XR_RUNTIME_JSON. Each warning starts with programName and ends with one
 * of two consequence texts, one for elevation and one for setuid or setgid.
 */
#include "ctl/plans/run_plan.hpp"

#include <cstdint>

#include "ctl/cli/program.hpp"
#include "platform/base/errors.hpp"

namespace {

constexpr std::string_view consequence =
    ": the OpenXR loader ignores XR_RUNTIME_JSON in elevated programs, so it gets the active runtime, "
    "not the one asked for (its layers still apply)\n";
constexpr std::string_view secureConsequence =
    ": the OpenXR loader ignores XR_RUNTIME_JSON in setuid and setgid programs, so it gets the active "
    "runtime, not the one asked for (its layers still apply)\n";

// Produces "<programName>: warning: <text><why>". Both consequence texts end in a newline, so
// lines can be concatenated.
std::string Warning(std::string_view text, std::string_view why = consequence) {
    std::string line(programName);
    line += ": warning: ";
    line += text;
    line += why;
    return line;
}

}  // namespace

RunOperands SplitRunOperands(const ParsedOptions& parsed) {
    // "--" must come right after exactly one operand, and at least one operand must follow it. For
    // "run steam -- app.exe", dashesAt is 1 and the operands are {steam, app.exe}.
    if (parsed.dashesAt != std::optional<size_t>(1) || parsed.operands.size() < 2)
        throw EUsageError("run needs <runtime>, then '--' and the program: run <runtime> -- <program> [<arguments>...]");
    return {parsed.operands.front(), std::vector<std::string>(parsed.operands.begin() + 1, parsed.operands.end())};
}

RegistryView ProgramView(const PeImage& program, const std::optional<std::string>& arch) {
    if (arch) {
        const ArchChoice choice = ParseArch(arch, ArchChoice::X64);
        // --arch both is refused because a program has a single loader.
        if (choice == ArchChoice::Both) throw EUsageError("run takes --arch x64 or x86, not both");
        return choice == ArchChoice::X86 ? RegistryView::Bits32 : RegistryView::Bits64;
    }
    // Only a cleanly read x86 image maps to Bits32. A file with a problem, or any other machine,
    // falls back to Bits64.
    return program.problem.empty() && program.machine == PeMachineX86 ? RegistryView::Bits32 : RegistryView::Bits64;
}

bool HasWindow(const PeImage& program) { return program.problem.empty() && program.subsystem == PeSubsystemWindowsGui; }

std::string RunWarnings(std::string_view program, bool elevated, std::string_view executionLevel) {
    std::string lines;
    const std::string name(program);
    // The elevation warning and a manifest warning can both appear. Only one of the two manifest
    // levels can match, and any other level adds nothing.
    if (elevated) lines += Warning(std::string(programName) + " runs elevated, and " + name + " will too");
    if (executionLevel == "requireAdministrator") {
        lines += Warning(name + " asks to run as administrator (requireAdministrator in its manifest)");
    } else if (executionLevel == "highestAvailable") {
        lines += Warning(name +
                         " asks for the highest rights of its user (highestAvailable in its manifest), elevated for "
                         "an administrator");
    }
    return lines;
}

std::string SetIdWarnings(std::string_view program, bool selfSetId, std::string_view bit) {
    std::string lines;
    const std::string name(program);
    if (selfSetId)
        lines += Warning(std::string(programName) + " runs with another user's or group's rights, and " + name + " will too",
                         secureConsequence);
    // An empty `bit` adds no line.
    if (!bit.empty()) lines += Warning(name + " is " + std::string(bit), secureConsequence);
    return lines;
}
