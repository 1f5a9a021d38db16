/*
 * Owns the global RuntimeList; releasing it swaps in an empty list.
 */
#include "catalogue/runtime_list.hpp"

TAvailableRuntimes RuntimeList;

void ReleaseRuntimeList() { TAvailableRuntimes().swap(RuntimeList); }
