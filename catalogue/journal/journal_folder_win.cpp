/*
 * Puts the journal in a Tolvane folder under LOCALAPPDATA, which must be set and non-empty. A
 * trailing slash or backslash is reused rather than doubled.
 */
#include "catalogue/journal/journal_folder.hpp"

#include "platform/base/errors.hpp"
#include "platform/os/environment_win.hpp"

JournalFiles UserJournalFiles() {
    const std::optional<std::string> local = EnvironmentVariable("LOCALAPPDATA");
    if (!local || local->empty())
        throw Exception("LOCALAPPDATA is not set, so there is no folder for the journal of changes");
    std::string folder = *local;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    folder += "Tolvane";
    return {folder, folder + "\\changes.jsonl"};
}
