#pragma once
// What the doctor reads from the machine: both registry views' OpenXR keys, XR_RUNTIME_JSON in
// its three places, and where each view's applications look for a bare library name. Reads
// only; every key is opened read-only.

#include <vector>

#include "catalogue/doctor/doctor.hpp"

// The views in the order given. A view whose keys cannot be read carries the error's message
// instead of raising. The Steam games are judged when the 64-bit view is among them.
DoctorInput ReadDoctorInput(const std::vector<RegistryView>& views);
