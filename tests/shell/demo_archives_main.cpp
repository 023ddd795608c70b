// qd_demo_archives <archive folder>: writes the demo archives (see
// demo_archives.h) into the folder, for the screenshot script.
#include "tests/shell/demo_archives.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qd_demo_archives <archive folder>\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        std::string folder = argv[1];
        if (!folder.ends_with('/')) folder += '/';
        if (!qd::test::write_demo_archives(folder)) {
            std::cerr << "shared match data missing (../shared/data/openfootball)\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
