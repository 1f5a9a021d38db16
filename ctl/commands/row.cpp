/*
 * Assembles command rows from a SystemRow's shared parts. RowOf copies the name, operand, summary,
 * description and exit codes. Options joins option lists in the order given. JsonOption picks the
 * help text for --json.
 */
#include "ctl/commands/row.hpp"

CommandSpec RowOf(std::string_view name, const SystemRow& system) {
    CommandSpec command;
    command.name = name;
    command.operand = system.operand;
    command.summary = system.summary;
    command.description = system.description;
    command.exitCodes = system.exitCodes;
    return command;
}

std::vector<CommandOption> Options(std::initializer_list<std::vector<CommandOption>> parts) {
    std::vector<CommandOption> options;
    for (const std::vector<CommandOption>& part : parts) options.insert(options.end(), part.begin(), part.end());
    return options;
}

CommandOption JsonOption(std::string_view form) {
    // Any form other than "the text" gets the table wording.
    return {{"--json", ""}, form == "the text" ? "one JSON document (schema 1) instead of the text"
                                               : "one JSON document (schema 1) instead of the table"};
}
