// Build step: lays the empty master list of team names drawtc.mdb into the
// program's archive folder when it is not there yet (an existing one, with the
// names the user's match days added, is left alone).
#include <cstdio>
#include <filesystem>

#include "archives/league_database.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <archive folder>\n", argv[0]);
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        qd::archives::ensure_team_names_database(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drawtc.mdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
