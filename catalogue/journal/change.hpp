#pragma once
// A change as the journal keeps it: the places written (a registry value, or a file or link),
// what each held before and what it holds after. Portable, so that the journal's text and the
// checks of an undo are built and tested anywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/registry_view.hpp"

enum class PlaceKind { RegistryValue, File };

// Where a write lands. A registry value: `hive` ("HKLM" or "HKCU"), the view, the key below the
// hive and the value's name. A file or a link: its path.
struct Place {
    PlaceKind kind = PlaceKind::RegistryValue;
    std::string hive = "HKLM";
    RegistryView view = RegistryView::Bits64;
    std::string key;
    std::string value;
    std::string path;
    bool operator==(const Place&) const = default;
};

enum class StateKind { Absent, Value, Link, File };

// What a place holds, exactly: nothing; a registry value's type and bytes; a link's target as
// stored; a file's bytes and permission bits.
struct PlaceState {
    StateKind kind = StateKind::Absent;
    uint32_t type = 0;
    std::string bytes;
    std::string target;
    uint32_t mode = 0644;
    bool operator==(const PlaceState&) const = default;
};

// A write still to be made: the place and what it is to hold.
struct PlaceWrite {
    Place place;
    PlaceState after;
};

// A write as recorded, before it was made.
struct RecordedWrite {
    Place place;
    PlaceState before;
    PlaceState after;
};

struct Change {
    uint64_t number = 0;   // given by the journal, one more than the highest before it
    std::string time;      // UTC, "2026-12-17T18:00:00Z"
    std::string command;   // the command line that made it
    std::optional<uint64_t> undoes;  // the change this one took back
    std::vector<RecordedWrite> writes;
    bool confirmed = false;  // the journal holds the line that says every write was made
};

// The place as people write it: "HKLM\\Software\\Khronos\\OpenXR\\1\\ActiveRuntime" (the 32-bit
// view's keys under Software\\WOW6432Node, where regedit shows them), or the file's path.
std::string PlaceName(const Place& place);

// The state in a few words: "absent", "REG_EXPAND_SZ \"C:\\x.json\"", "REG_DWORD 0",
// "link to /x.json", "file of 312 bytes".
std::string StateText(const PlaceState& state);

// The places and states the writers use.
Place RegistryPlace(std::string hive, RegistryView view, std::string key, std::string value);
Place FilePlace(std::string path);
// A REG_SZ or REG_EXPAND_SZ as the system's string writers store it: UTF-16LE, one null at the end.
PlaceState StringState(uint32_t type, std::string_view text);
PlaceState DwordState(uint32_t number);
PlaceState LinkState(std::string target);
