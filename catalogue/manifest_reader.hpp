#pragma once
// Turns one registered OpenXR runtime manifest into an entry of RuntimeList.

#include <string>

// Reads the manifest at `manifestPath` (as registered, trimmed) and appends one TOXR_Item to
// RuntimeList when its "runtime.library_path" names an existing file, either as it stands
// (against the current directory) or behind the manifest's folder; otherwise RuntimeList is
// left as it is. `Active` is LowerCase(manifestPath) == activePathLower, byte for byte.
// When the manifest holds no JSON value, or "runtime.name" or "runtime.library_path" is not
// there (no object on the way, or no such member), that text counts as empty: the name falls
// back to the manifest path, and an empty library path leaves the runtime out.
// Errors are not caught: EFileOpenError, EJsonParserError, and EConvertError for a name or
// library path that holds null, an object or an array; RuntimeList is then unchanged.
void AddRuntimeFromManifest(const std::string& manifestPath, const std::string& activePathLower);
