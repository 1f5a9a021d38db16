/*
 * The Linux wording of exit codes 1 and 4 for the shared table.
 */
#include "ctl/cli/exit_code.hpp"

const std::string_view systemFailureMeaning = "system failure (a file error)";
const std::string_view accessDeniedMeaning = "access denied: the system's files need root";
