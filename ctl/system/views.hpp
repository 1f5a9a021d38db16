#pragma once
// What the commands read of the machine's runtimes. Windows: the registry's views x64 and x86,
// each with its listing of HKLM\Software\Khronos\OpenXR\1. Linux: the one view of the XDG
// folders, with the file the loader takes and where each manifest was found.

#include <vector>

#include "ctl/views/arch.hpp"
#include "ctl/views/runtime_view.hpp"
#include "platform/base/option_parser.hpp"

// The views a command was asked for: Windows reads --arch (x64, x86 or both; `byDefault`
// without it); Linux has one view and refuses --arch with EUsageError, saying why.
std::vector<RegistryView> ChosenViews(const ParsedOptions& parsed, ArchChoice byDefault);

// Each of `views`, in that order, every entry judged for the loader of its view. On Windows a
// key that is not there is a view with nothing registered; one that is there but cannot be
// opened (its permissions deny it) is an error, not an empty view: raises ERegistryException
// with the key, the view, the system's text and its code.
std::vector<RuntimeView> ReadRuntimeViews(const std::vector<RegistryView>& views);

// What set's <runtime> operand chooses by. On Linux a path (it holds a slash) names its
// manifest, listed or not, through every link, "." and "..": such a manifest joins the view
// (found in "the command line"), and the path it is listed by is returned. Otherwise, and on
// Windows (where set takes registered entries only), the operand as given.
std::string NamedManifest(std::vector<RuntimeView>& views, const std::string& operand);
