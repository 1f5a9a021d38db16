/*
 * Checks that each requested explicit layer name exists in one view's listing, failing with
 * NoSuchRuntime on the first name that does not.
 */
#include "ctl/layer_choice.hpp"

#include <algorithm>

#include "ctl/arch.hpp"
#include "ctl/command_failure.hpp"

void RequireExplicitLayers(const std::vector<std::string>& names, const std::vector<ExplicitLayer>& found,
                           RegistryView view) {
    for (const std::string& name : names) {
        if (std::any_of(found.begin(), found.end(), [&](const ExplicitLayer& layer) { return layer.name == name; }))
            continue;
        std::string message = "no explicit API layer in the ";
        message += ArchName(view);
        message += " view is called \"" + name + "\"";
        // An empty listing gets a short message. Otherwise the details list every found layer, so
        // for names {A, B} with only A found, B fails and A is shown.
        if (found.empty()) throw ECommandFailure(ExitCode::NoSuchRuntime, message + "; none is installed");
        std::vector<std::string> details = {std::string("explicit layers in the ") + std::string(ArchName(view)) + " view:"};
        for (const ExplicitLayer& layer : found) details.push_back("  " + layer.name + "  " + layer.manifestPath);
        throw ECommandFailure(ExitCode::NoSuchRuntime, message, details);
    }
}
