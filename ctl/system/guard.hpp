#pragma once
// Keeping the active runtime: watching where it is kept for changes and writing it back.
// Windows: each view's "ActiveRuntime", watched with RegNotifyChangeKeyValue, until Ctrl+C.
// Linux: the active files of the user's folder or, with --system, the system's, and the
// manifest's folder, watched with inotify, until SIGINT, SIGTERM or SIGHUP.

#include <vector>

#include "ctl/plans/guard_targets.hpp"
#include "platform/base/option_parser.hpp"
#include "platform/base/text_sink.hpp"

// Keeps each of `targets` active, a line per event to `out`: with `once`, checks and restores
// once and returns; else watches and restores each take-back until the system asks it to stop,
// and returns after the last line. Raises ECommandFailure NotUsable once a target is
// uninstalled or no longer usable, GaveUp on the sixth take-back within a minute, and what
// reading and writing raise (access denied: exit code 4).
void KeepActive(const std::vector<GuardTarget>& targets, bool once, const ParsedOptions& parsed, TextSink& out);
