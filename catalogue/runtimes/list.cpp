/*
 * Process-wide runtime list; swapping in an empty vector frees its storage.
 */
#include "catalogue/runtimes/list.hpp"

TAvailableRuntimes RuntimeList;

void ReleaseRuntimeList() { TAvailableRuntimes().swap(RuntimeList); }
