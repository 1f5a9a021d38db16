/*
 * Reads the doctor's input for the given registry views and diagnoses it.
 */
#include "ctl/system/diagnosis.hpp"

#include "catalogue/doctor/input.hpp"

DoctorReport DiagnoseViews(const std::vector<RegistryView>& views) { return Diagnose(ReadDoctorInput(views)); }
