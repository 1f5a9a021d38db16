#include "platform/os/modules.hpp"

#include <vector>

namespace {

std::vector<std::function<void()>>& Finalizations() {
    static std::vector<std::function<void()>> finalizations;
    return finalizations;
}

}  // namespace

void InitializeModule(const std::function<void()>& initialize, std::function<void()> finalize) {
    if (initialize) initialize();
    Finalizations().push_back(std::move(finalize));
}

void FinalizeModules() {
    auto& finalizations = Finalizations();
    while (!finalizations.empty()) {
        // Taken off the list before it runs, so a finalisation that ends the process again
        // cannot run twice.
        std::function<void()> finalize = std::move(finalizations.back());
        finalizations.pop_back();
        if (finalize) finalize();
    }
}
