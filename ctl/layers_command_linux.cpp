/*
 * Defines the Linux layers command, which only lists. It rejects --arch and any action but list,
 * reads the layer listing from the XDG folders, and prints it as JSON or as a table fitted to the
 * output width.
 */
#include "catalogue/layers/input.hpp"
#include "ctl/layers_report.hpp"
#include "ctl/output_width.hpp"
#include "ctl/xdg_commands.hpp"
#include "platform/base/errors.hpp"

CommandSpec LayersCommand() {
    CommandSpec command;
    command.name = "layers";
    command.operand = "[list]";
    command.maxOperands = 2;  // so that "enable <layer>" gets its reason
    command.summary = "the OpenXR API layers and the chain applications get";
    command.description =
        "Every layer manifest in openxr/1/api_layers/implicit.d and explicit.d of the\n"
        "folders the loader searches, in its order, with its state; then the chain of\n"
        "layers an application gets in this environment, and a set-user-ID one, for\n"
        "which the loader reads no XDG variable and no XR_API_LAYER_PATH.";
    command.options = ReportOptions("the table");
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        RefuseArch(parsed);
        // Any other first operand, enable or disable included, fails as a usage error that points
        // to the Linux ways of turning layers off or choosing them.
        if (!parsed.operands.empty() && parsed.operands.front() != "list")
            throw EUsageError("'" + parsed.operands.front() +
                              "' is not a layers action on Linux (list); an implicit layer is turned off by its "
                              "own disable_environment variable, an explicit one is chosen per program with "
                              "'tolvanectl run --layer'");
        // Every field comes from this ordinary read; only the set-user-ID chain is taken from the
        // second read, made with true.
        LayerListing listing = ReadXdgLayerListing(false);
        // Secure execution changes the folders too, not only XR_API_LAYER_PATH.
        listing.elevated = ReadXdgLayerListing(true).elevated;
        out.Write(parsed.Has("--json") ? LayersJson({listing}) : LayersTable({listing}, OutputWidth(parsed, out)));
        return ExitCode::Done;
    };
    return command;
}
