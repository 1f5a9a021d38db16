/*
 * Judges games with the doctor's input for the 64-bit view only, and gives the Windows Steam help
 * example.
 */
#include "ctl/system/games.hpp"

#include "catalogue/doctor/input.hpp"

std::vector<GameReport> ReadGameReports() { return ReadDoctorInput({RegistryView::Bits64}).games; }

std::string_view GamesHelpExample() {
    return "Steam's folder: \"SteamPath\" of HKCU\\Software\\Valve\\Steam; games are judged as\n"
           "64-bit applications.  Steam:  tolvanectl run \"Virtual Desktop\" -- %command%";
}
