#pragma once
// Shell completions for tolvanectl, made from the command table: the commands, each command's
// options and their values, the words of its operands, and the runtime and layer names that
// "list --json" and "layers --json" give on the machine where the shell runs.
//
//     BashCompletion(commands)        share/bash-completion/completions/tolvanectl
//     ZshCompletion(commands)         share/zsh/site-functions/_tolvanectl
//     FishCompletion(commands)        share/fish/vendor_completions.d/tolvanectl.fish
//     PowerShellCompletion(commands)  tolvanectl-completion.ps1, for tolvanectl.exe
//
// Each follows the command line as the dispatcher reads it: the command first, then options
// and operands in any order, an option's value after it, "--" ending the options.

#include <span>
#include <string>

#include "ctl/cli/command.hpp"

std::string BashCompletion(std::span<const CommandSpec> commands);
std::string ZshCompletion(std::span<const CommandSpec> commands);
std::string FishCompletion(std::span<const CommandSpec> commands);
std::string PowerShellCompletion(std::span<const CommandSpec> commands);
