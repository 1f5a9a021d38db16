/*
 * The Windows wording of exit codes 1 and 4 for the shared table.
 */
#include "ctl/cli/exit_code.hpp"

const std::string_view systemFailureMeaning = "system failure (registry or file error)";
const std::string_view accessDeniedMeaning = "access denied: run from an elevated prompt";
