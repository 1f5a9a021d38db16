#pragma once
// The panel's three lists as plain rows: what each cell says, which checkbox is on, and what
// each row stands for, so that an action on a row knows its manifest, view and hive. The cells
// say what `tolvanectl list --json`, `layers --json` and `doctor --json` say, in their words.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/layers/chain.hpp"
#include "panel/panel_state.hpp"

struct TableRow {
    int group = 0;
    std::vector<std::string> cells;
    std::optional<bool> checked;  // nullopt: no checkbox
    int picture = -1;             // a family picture's slot; -1 for none
};

struct Table {
    std::vector<std::pair<int, std::string>> groups;  // id and header, in order
    std::vector<TableRow> rows;
};

// Runtimes: View ("x64", "x86"), Name, Active, State, Loader, Reason, Manifest; grouped by view.
struct RuntimeTarget {
    RegistryView view = RegistryView::Bits64;
    std::string manifestPath;
    bool loads = false;
    std::string reason;  // why the loader would not load it; "" when it would
};
struct RuntimeTable {
    Table table;
    std::vector<RuntimeTarget> targets;  // one per row
};
RuntimeTable MakeRuntimeTable(const PanelState& state);

// API layers: View, Name, Kind, Hive, State, Reason, Manifest; grouped by view, each group's header
// giving the chains, which `chains` repeats for a caption per view; the checkbox is the value's
// DWORD (on when 0).
struct LayerTarget {
    RegistryView view = RegistryView::Bits64;
    std::string manifestPath;
    bool user = false;  // registered in HKCU
};
struct LayerTable {
    Table table;
    std::vector<LayerTarget> targets;
    std::vector<std::string> chains;  // per view: "64-bit applications (x64): chain: A > B"
};
LayerTable MakeLayerTable(const PanelState& state);

// Findings: View ("x64", "x86", "both", "environment"), Severity, Message, Advice, Subject, Fix; grouped by view and then "Both views",
// errors first as the doctor orders them; then the variables that decide what applications
// get, where they are set.
struct FindingTarget {
    std::optional<RegistryView> view;  // nullopt: about both views
    std::string id;                    // "" for a variable's row
    std::string fix;                   // what the fix does; "" when there is none
};
struct FindingTable {
    Table table;
    std::vector<FindingTarget> targets;
};
FindingTable MakeFindingTable(const PanelState& state);

// "64-bit applications (x64)", "32-bit applications (x86)".
std::string ViewTitle(RegistryView view);
// "chain: A > B" or "chain fails: XR_ERROR_...: <reason>", or "no layer".
std::string ChainText(const LayerChain& chain);
