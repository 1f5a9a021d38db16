#include "ctl/arch.hpp"

// Windows: the arch name follows the registry view, through ViewArch.
std::string_view ArchName(RegistryView view) { return ViewArch(view); }
