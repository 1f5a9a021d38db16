#pragma once
// What the commands read and write of the API layers. Windows: each registry view's layer keys
// (HKLM and HKCU), switched on and off by their values. Linux: the manifests of the loader's
// folders, which nothing registers and nothing switches.

#include <string>
#include <vector>

#include "catalogue/layers/chain.hpp"
#include "platform/base/option_parser.hpp"

// The layers of each of `views`, in that order, each with the chains that applications get, for
// elevated programs as for others (on Linux: set-user-ID ones, whose loader reads other folders).
std::vector<LayerListing> ReadLayerListings(const std::vector<RegistryView>& views);

// The explicit layers the loader of a program of `view` finds; `secure` when the program runs
// elevated (Windows) or in secure execution (Linux).
std::vector<ListedLayer> ProgramLayers(RegistryView view, bool secure);

// A layers action other than list, with its operands and options: Windows enables or disables
// the layer (`layers enable|disable <layer>`) and returns what it says; raises EUsageError for
// an action it does not have, naming the ones it has (Linux has none, and says what to do).
std::string SwitchLayers(const std::string& action, const ParsedOptions& parsed);
