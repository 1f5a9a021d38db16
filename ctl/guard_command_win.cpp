/*
 * Defines the Windows guard command. It parses the chosen views and the optional runtime, and
 * picks the targets from the current registry listings. It then hands them to the guard loop,
 * either for one pass or until the console asks it to stop. --once without a runtime is refused
 * before any registry read. After a stopped loop it prints a line with the local time and the
 * reason for the stop.
 */
#include "ctl/guard_command_win.hpp"

#include "ctl/arch.hpp"
#include "ctl/guard_loop_win.hpp"
#include "ctl/guard_targets.hpp"
#include "ctl/guard_text.hpp"
#include "ctl/registry_reading_win.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/console_stop_win.hpp"
#include "platform/os/local_time_win.hpp"

CommandSpec GuardCommand() {
    CommandSpec command;
    command.name = "guard";
    command.operand = "[<runtime>]";
    command.maxOperands = 1;
    command.summary = "keep a runtime active when other programs take it back";
    command.description =
        "Waits for changes of \"ActiveRuntime\" and writes the runtime back as set does,\n"
        "a line per event, until Ctrl+C. <runtime> as for set; by default the one active\n"
        "now in each view. Stops with 5 once the runtime is uninstalled, and with 7 on\n"
        "the sixth take-back in a minute. Needs an elevated prompt, as set does.";
    command.options = {
        {archOption, "x64 (64-bit applications, the default), x86 or both"},
        {{"--once", ""}, "check and restore once, then end (for logon scripts)"},
        {{"--force", ""}, "keep it even when the OpenXR loader would not load it"},
    };
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage), General(ExitCode::NoSuchRuntime),
                        General(ExitCode::AccessDenied),
                        {ExitCode::NotUsable, "uninstalled, not usable, or the loader rejects it"},
                        {ExitCode::GaveUp, "another program keeps taking it back"}};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        // Without --arch the choice falls back to x64, the view of 64-bit applications.
        const std::vector<RegistryView> views = ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64));
        const std::optional<std::string> runtime =
            parsed.operands.empty() ? std::nullopt : std::optional<std::string>(parsed.operands.front());
        const bool once = parsed.Has("--once");
        // This is rejected before the registry is read, since a single pass with no runtime named
        // would only keep what is already active.
        if (once && !runtime)
            throw EUsageError("--once needs <runtime>: the runtime active now is kept already; see 'tolvanectl guard --help'");
        const std::vector<GuardTarget> targets = ChooseGuardTargets(ReadListings(views), runtime, parsed.Has("--force"));
        if (once) {
            GuardViews(targets, GuardMode::Once, nullptr, out);
            return ExitCode::Done;
        }
        // The stop handler lives for the rest of this block, so it covers the whole loop and the
        // stopped line. If no reason was recorded, the line says "a request to stop".
        const ConsoleStop stop;
        GuardViews(targets, GuardMode::UntilStopped, stop.Requested(), out);
        out.Write(StoppedLine(LocalTimeNow(), stop.Reason().value_or("a request to stop")));
        return ExitCode::Done;
    };
    return command;
}
