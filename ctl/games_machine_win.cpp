/*
 * On Windows, returns the games from the doctor's input read in the 64-bit registry view, and the
 * help example for Steam.
 */
#include "ctl/games_machine.hpp"

#include "catalogue/doctor/input.hpp"

std::vector<GameReport> ReadGameReports() { return ReadDoctorInput({RegistryView::Bits64}).games; }

std::string_view GamesHelpExample() {
    return "Steam's games read HKCU\\Software\\Valve\\Steam \"SteamPath\"; judged for 64-bit\n"
           "applications. Launch options: tolvanectl run \"Virtual Desktop\" -- %command%";
}
