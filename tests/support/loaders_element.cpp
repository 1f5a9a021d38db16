/*
 * Scans a view's "loaders" array in order and returns the first element whose version range holds
 * the given loader version.
 */
#include "tests/support/loaders_element.hpp"

const JsonValue* LoadersElementFor(const JsonValue& view, const LoaderVersion& version) {
    const JsonValue* loaders = view.Member("loaders");
    if (loaders == nullptr) return nullptr;
    for (const JsonValue& element : loaders->ArrayElements()) {
        // A bound that is absent, or is not a string, reads as nullopt and leaves that end of the
        // range open.
        const auto bound = [&](const char* name) -> std::optional<LoaderVersion> {
            const JsonValue* member = element.Member(name);
            if (member == nullptr || member->Kind() != JsonKind::String) return std::nullopt;
            return ParseLoaderVersion(member->StringValue());
        };
        const std::optional<LoaderVersion> from = bound("from"), to = bound("to");
        // Both ends are inclusive: an element with "from" 1.0.0 and no "to" holds 1.0.0 and every
        // later version.
        if ((!from || *from <= version) && (!to || version <= *to)) return &element;
    }
    return nullptr;
}
