#pragma once
// What the doctor reads of the machine, and its findings. Windows: each registry view's keys,
// manifests and libraries, the API layers and the environment. Linux: the active files in the
// loader's order, the manifest and its ELF library, then the API layers of the loader's folders.

#include <vector>

#include "catalogue/doctor/doctor.hpp"

DoctorReport DiagnoseViews(const std::vector<RegistryView>& views);
