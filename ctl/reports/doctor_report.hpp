#pragma once
// What `tolvanectl doctor` prints: per view, whether its applications get the active runtime
// and the findings that say why, errors first; then the findings about both views and the
// environment; then one line that sums it up.

#include <string>

#include "catalogue/doctor/doctor.hpp"
#include "platform/json/writer.hpp"

// For people, for example:
//
//   x64 (64-bit applications): the active runtime does not load
//     error    library-wrong-machine  C:\Vendor\bin\runtime.dll
//              The library is built for x86, but x64 applications load only x64 libraries.
//              advice: Make the runtime's x64 manifest the active one for the x64 view, ...
//
//   1 error, 0 warnings, 0 notes: x64 applications do not get the active runtime.
//
// A view without an active runtime says so ("no runtime is active", "x86 applications get
// none").
// With a `width` (a console's; 0 for none), messages are wrapped and subjects shortened in
// the middle so that lines stay shorter.
std::string DoctorText(const DoctorReport& report, size_t width = 0);

// {"schema": 1, "views": [{"arch", "activeRuntimeLoads", "findings"}], "findings"}: each finding
// {"id", "severity", "subject", "message", "advice"}; the top-level "findings" are those about
// both views and the environment (docs/tolvanectl-json.md).
std::string DoctorJson(const DoctorReport& report);

// The findings as the doctor's text shows them, appended to `text` ("  no findings" for none).
void AppendFindings(std::string& text, const std::vector<Finding>& findings, size_t width);

// The findings as the doctor's JSON array of {"id", "severity", "subject", "message", "advice"}.
void WriteFindings(JsonWriter& json, const std::vector<Finding>& findings);
