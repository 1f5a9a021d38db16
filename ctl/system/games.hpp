#pragma once
// What `tolvanectl games` needs of the system it runs on: the games, judged by the doctor's
// model of this system's loader, and the help's example of launch options.

#include <string_view>
#include <vector>

#include "catalogue/steam/game_report.hpp"

// Every Steam game of the current user whose launch options touch OpenXR, with what it gets.
std::vector<GameReport> ReadGameReports();

// Launch options as a user of this system writes them, for the command's help.
std::string_view GamesHelpExample();
