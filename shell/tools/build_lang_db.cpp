// Build step: turns the translations source (Italian<TAB>English, UTF-8) into
// the program's lang.mdb, table `traduzioni`.
//   qd_build_lang <translations.tsv> <lang.mdb>
#include "shell/translation.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: qd_build_lang <translations.tsv> <lang.mdb>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::stringstream buf;
        buf << in.rdbuf();
        auto rows = qd::shell::parse_translations_tsv(buf.str());
        qd::shell::write_translation_database(argv[2], rows);
        std::cout << "lang.mdb: " << rows.size() << " texts\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "qd_build_lang: " << e.what() << "\n";
        return 1;
    }
}
