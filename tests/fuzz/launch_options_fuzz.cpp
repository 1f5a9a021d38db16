// The launch-option parser on any text, with both quoting rules: it ends on every input, and
// what it takes from the text holds only what the text holds (quotes and escapes removed).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "catalogue/steam/launch_options.hpp"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "launch_options_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const LaunchSyntax syntax : {LaunchSyntax::Shell, LaunchSyntax::Windows}) {
        const LaunchOptions options = ParseLaunchOptions(text, syntax);
        if (options.text != text) Fault("the options are not kept as written");
        size_t bytes = 0;
        for (const EnvironmentSetting& setting : options.variables) {
            if (setting.name.empty()) Fault("a variable without a name");
            bytes += setting.name.size() + 1 + setting.value.size();
        }
        if (bytes > size) Fault("more text than the input holds");
        if (options.hasCommand && options.commandMangled) Fault("%command% both whole and mangled");
        if (!options.problem.empty() && (options.hasCommand || !options.variables.empty()))
            Fault("options the shell refuses still set something");
        if (options.run && options.run->runtime && options.run->runtime->size() > size) Fault("a runtime longer than the input");
        (void)TouchesOpenXr(options);
    }
    return 0;
}
