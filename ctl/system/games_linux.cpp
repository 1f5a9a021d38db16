/*
 * Takes the game reports from the XDG doctor's diagnosis and gives Linux's Steam folders and
 * launch-option example for the help.
 */
#include "ctl/system/games.hpp"

#include "catalogue/doctor/xdg_doctor.hpp"

std::vector<GameReport> ReadGameReports() { return DiagnoseXdg(ReadXdgEnvironment(), LoaderArchName()).games; }

std::string_view GamesHelpExample() {
    return "Steam's folders: ~/.local/share/Steam, ~/.steam/steam and Flathub's.\n"
           "Steam:  PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=1 tolvanectl run Monado -- %command%";
}
