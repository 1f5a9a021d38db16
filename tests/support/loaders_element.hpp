#pragma once
// The element of a view's "loaders" in `tolvanectl doctor --json` that speaks for one loader.

#include "catalogue/loader/loader_version.hpp"
#include "platform/json/reader.hpp"

// The element whose range ("from", "to") holds `version`; nullptr when none does.
const JsonValue* LoadersElementFor(const JsonValue& view, const LoaderVersion& version);
