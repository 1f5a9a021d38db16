#pragma once
// Reading and writing a place exactly as a change names it: on Windows registry values, on
// Linux files and links. A place of the other system's kind raises Exception.

#include "catalogue/journal/change.hpp"

// What the place holds now; Absent also when its key or folder is missing. Raises
// ERegistryException or Exception when it cannot be read.
PlaceState ReadPlaceState(const Place& place);

// Raises what WritePlaceState would raise on opening (a key that does not open for writing, a
// folder that is not writable) without writing anything, so that a change of several places
// finds a refusal before its first write.
void CheckPlaceWritable(const Place& place);

// Makes the place hold `state`: a value removed or stored with its type and bytes (its key is
// never created); a file or link removed, or put in place atomically (made beside it, then
// renamed over it). Raises ERegistryException or EFileWriteError with the system's code.
void WritePlaceState(const Place& place, const PlaceState& state);
