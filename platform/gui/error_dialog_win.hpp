#pragma once

#include <windows.h>

#include <string>

enum class ErrorChoice { Ignore, Abort };

// The modal error report: an error icon, `text` in an ordinary static control (so screen
// readers and WM_GETTEXT read it), and the buttons OK (the default) and Abort. Escape and the
// close box count as OK. The report stays inside the work area of its monitor: the text wraps,
// inside a word where one does not fit a line, and takes at most half the area's height; a
// text taller than that keeps its last paragraph (after its last empty line) whole and has
// what comes before it cut, ending in an ellipsis.
ErrorChoice ShowErrorReport(HWND owner, const std::string& caption, const std::string& text);

// The report's control identifiers, for tests and automation.
enum : int { ErrorReportTextId = 100, ErrorReportIconId = 101 };
