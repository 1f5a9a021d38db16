#include "catalogue/xdg_search.hpp"
#include "ctl/arch.hpp"

// Linux: the registry view is ignored and the loader's own arch name is returned.
std::string_view ArchName(RegistryView) { return LoaderArchName(); }
