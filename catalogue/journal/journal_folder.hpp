#pragma once
// The user's own journal: %LOCALAPPDATA%\Tolvane\changes.jsonl on Windows,
// $XDG_STATE_HOME/tolvane/changes.jsonl (~/.local/state/tolvane/) on Linux. Raises Exception
// when the variables that name the folder are not set.

#include "catalogue/journal/journal.hpp"

JournalFiles UserJournalFiles();
