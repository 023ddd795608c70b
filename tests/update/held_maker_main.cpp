// quadrivo-maker for tests: the tool itself, except that apply, once it holds
// the archive folder, says so on standard error and waits for a line on
// standard input before it reads its files and writes. Tests start it to
// hold an apply where they want it; the tool users run has no such wait.
#include "update/maker/maker_cli.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    qd::maker::MakerCommandHooks hooks;
    hooks.archive_folder_held = [](const std::string& folder) {
        std::cerr << "quadrivo-maker: holding " << folder << std::endl;
        std::string line;
        std::getline(std::cin, line);
    };
    return qd::maker::run_maker_command(argc, argv, hooks);
}
