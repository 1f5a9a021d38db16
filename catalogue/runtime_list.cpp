#include "catalogue/runtime_list.hpp"

TAvailableRuntimes RuntimeList;
