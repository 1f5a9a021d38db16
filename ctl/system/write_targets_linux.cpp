/*
 * Tells the Linux commands where to write. The active place is a pair of files in the user's
 * folder, or with --system the system's folder, found from the XDG environment. Registering or
 * forgetting a runtime is refused with a usage error. ChosenActivePlaces rejects --arch before it
 * reads the environment. RegistrationWrites and ForgetWrites never return, because
 * RefuseRegistration always throws.
 */
#include "ctl/system/write_targets.hpp"

#include "catalogue/loader/xdg_search.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/system/options_linux.hpp"
#include "catalogue/loader/xdg_search.hpp"
#include "platform/base/errors.hpp"

namespace {

// [[noreturn]] lets the two registration functions below end without a return statement.
[[noreturn]] void RefuseRegistration() {
    throw EUsageError("Linux keeps no list of registered runtimes: the loader reads only the active files, and "
                      "\"tolvanectl set <manifest path>\" makes any runtime manifest active");
}

}  // namespace

std::vector<CommandOption> ActivePlaceOptions() {
    return {{{"--system", ""}, "the system's active files instead of the user's"},
            {archRefusedOption, "means nothing on Linux, and is refused"}};
}

std::vector<ActivePlace> ChosenActivePlaces(const ParsedOptions& parsed) {
    RefuseArch(parsed);
    const XdgEnvironment env = ReadXdgEnvironment();
    const std::optional<std::string> folder = parsed.Has("--system") ? SystemActiveFolder(env) : UserActiveFolder(env);
    // The message names only the user's variables; with --system the same error is raised if
    // SystemActiveFolder gives none.
    if (!folder)
        throw ECommandFailure(ExitCode::SystemFailure,
                              "neither XDG_CONFIG_HOME nor HOME is set, so there is no user's folder to write");
    std::vector<ActivePlace> places;
    // Two places in the same folder: the architecture's own file first, then the plain one. Each
    // is labelled by its full path.
    for (const std::string& name : {ArchActiveFileName(LoaderArchName()), std::string(ActiveFileName)})
        places.push_back({*folder + "/" + name, FilePlace(*folder + "/" + name)});
    return places;
}

std::vector<CommandOption> RegistrationOptions() { return {{archRefusedOption, "means nothing on Linux, and is refused"}}; }

std::vector<std::pair<std::string, PlaceWrite>> RegistrationWrites(const std::string&, const ParsedOptions&) {
    RefuseRegistration();
}

std::vector<std::pair<std::string, PlaceWrite>> ForgetWrites(const std::string&, const ParsedOptions&) {
    RefuseRegistration();
}
