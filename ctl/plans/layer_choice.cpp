/*
 * Checks each --layer name of `run` against the explicit layers the program's loader finds, and
 * fails on the first unknown name with suggestions and a list of what is there.
 */
#include "ctl/plans/layer_choice.hpp"

#include <algorithm>

#include "ctl/cli/command_failure.hpp"
#include "ctl/views/arch.hpp"
#include "platform/base/nearest_words.hpp"

void RequireExplicitLayers(const std::vector<std::string>& names, const std::vector<ListedLayer>& found,
                           RegistryView view) {
    for (const std::string& name : names) {
        // The comparison is exact and case-sensitive, and it dereferences each layer's name, so
        // every entry of `found` must carry one.
        if (std::any_of(found.begin(), found.end(), [&](const ListedLayer& layer) { return *layer.manifest.name == name; }))
            continue;
        // Linux has no views: one set of folders serves every application.
        const std::string where = view == RegistryView::Machine ? "" : " in the " + std::string(ArchName(view)) + " view";
        std::vector<std::string> names;
        for (const ListedLayer& layer : found) names.push_back(*layer.manifest.name);
        const std::string message =
            "no explicit API layer" + where + " is called \"" + name + "\"" + DidYouMean(NearestWords(name, names), '"');
        // With nothing found, the message says none is installed and carries no details. Otherwise
        // each layer's name and manifest path follows a heading.
        if (found.empty()) throw ECommandFailure(ExitCode::NoSuchRuntime, message + "; none is installed");
        std::vector<std::string> details = {"explicit layers" + where + ":"};
        for (const ListedLayer& layer : found)
            details.push_back("  " + *layer.manifest.name + "  " + layer.source.manifestPath);
        throw ECommandFailure(ExitCode::NoSuchRuntime, message, details);
    }
}
