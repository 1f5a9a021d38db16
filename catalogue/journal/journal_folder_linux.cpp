#include "catalogue/journal/journal_folder.hpp"

#include <cstdlib>
#include <string>

#include "platform/base/errors.hpp"

JournalFiles UserJournalFiles() {
    // The XDG rules ignore a relative path in the variable, as if it were not set.
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (state && state[0] == '/')
        folder = state;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/state";
    else
        throw Exception("neither XDG_STATE_HOME nor HOME is set, so there is no folder for the journal of changes");
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += "/tolvane";
    return {folder, folder + "/changes.jsonl"};
}
