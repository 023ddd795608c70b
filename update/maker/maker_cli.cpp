// quadrivo-maker's commands: see update/maker/quadrivo_maker.cpp.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/runtime/dates.h"
#include "platform/db/folder_lock.h"
#include "update/maker/maker.h"
#include "update/maker/maker_cli.h"

namespace {

// Goes to standard output with status 0 when help is asked for, and to standard error with status
// 2 through usage().
constexpr const char* usage_text =
    "usage: quadrivo-maker update -o UPDATE_FILE [-m MESSAGE] SEASON_FILE...\n"
    "       quadrivo-maker apply [--if-no-archive] ARCHIVE_FOLDER FILE...\n"
    "\n"
    "update  writes one update file (such as quad100.zlb) from season files of the\n"
    "        openfootball form: <season>/<competition>.json, competition one of\n"
    "        it.1 it.2 en.1 es.1 fr.1 de.1 (leagues) and uefa.cl (cup).\n"
    "apply   lays the seasons of season files or update files out in an archive\n"
    "        folder (the program folder's archivi): a season it holds is replaced,\n"
    "        one it does not hold is added. With --if-no-archive nothing is done\n"
    "        when the folder already holds an archive. Nothing is applied while the\n"
    "        program runs on the program folder that owns the archive folder.\n";

// Returns the status instead of exiting, so a caller can leave its argument parsing with return
// usage(...). Both commands call it before they touch a file or the archive folder.
int usage(const std::string& why)
{
    std::cerr << "quadrivo-maker: " << why << "\n" << usage_text;
    return 2;
}

void print_notes(const qd::maker::Made& made)
{
    for (const std::string& n : made.notes) std::cout << n << '\n';
}

// Works in a fixed order: arguments, the check that no input is also the output, building,
// checking, writing, and the notes last. A refusal at an earlier step therefore leaves the output
// unwritten and prints no notes.
int run_update(const std::vector<std::string>& args)
{
    std::string output;
    std::string message;
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option needs a value after it: a trailing -o falls through to the next branch and is
        // reported as unknown. The value is taken whatever it looks like, so "-o -m x" names "-m"
        // as the output and x as a season file. A repeated option keeps its last value, and a
        // single "-" counts as a file.
        if ((args[i] == "-o" || args[i] == "-m") && i + 1 < args.size()) {
            std::string& value = args[i] == "-o" ? output : message;
            value = args[++i];
        } else if (args[i].starts_with("-") && args[i].size() > 1) {
            return usage("unknown option " + args[i]);
        } else {
            files.emplace_back(args[i]);
        }
    }
    if (output.empty()) return usage("update: the update file to write is missing (-o UPDATE_FILE)");
    if (files.empty()) return usage("update: no season file given");
    for (const std::filesystem::path& f : files) {
        std::error_code ec, ec_f, ec_o;
        // Two tests, because neither is enough alone. equivalent() sees that two existing names
        // lead to one file, such as hard links, but gives false when the output does not exist
        // yet; the resolved paths are then compared. They count when both calls succeeded, since a
        // failed call returns an empty path and two empty paths would compare equal.
        const auto canonical_f = std::filesystem::weakly_canonical(f, ec_f);
        const auto canonical_o = std::filesystem::weakly_canonical(output, ec_o);
        const bool same = std::filesystem::equivalent(f, output, ec) || (!ec_f && !ec_o && canonical_f == canonical_o);
        if (same) {
            std::cerr << "quadrivo-maker: " << output << ": the update file to write is also one of the files given ("
                      << f.string() << "): it would be written over; nothing written\n";
            return 1;
        }
    }
    const qd::maker::Made made = qd::maker::make_update(files, false, message);
    // Written only when the program's update takes it.
    qd::maker::check_update_applies(made);
    qd::maker::write_update_file(made.text, output);
    print_notes(made);
    std::cout << output << ": " << made.text.blocks.size() << " seasons, dated " << made.text.header.date_text
              << '\n';
    return 0;
}

int run_apply(const std::vector<std::string>& args, const qd::maker::MakerCommandHooks& hooks)
{
    bool if_no_archive = false;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        // The option may stand anywhere. What is left keeps its order, so the first plain argument
        // is the folder and the others are files.
        if (a == "--if-no-archive") if_no_archive = true;
        else if (a.starts_with("-") && a.size() > 1) return usage("unknown option " + a);
        else rest.push_back(a);
    }
    if (rest.size() < 2) return usage("apply: an archive folder and at least one file are needed");
    const std::string folder = rest.front();
    // Decided before the lock is taken and the files are read, so a folder that holds an archive
    // gives status 0 here even while a program uses it.
    if (if_no_archive && qd::maker::holds_archive(folder)) {
        std::cout << folder << ": holds archives; nothing laid out\n";
        return 0;
    }
    // The archive folder itself, by its canonical path (whichever path names
    // it, a link or its target): nothing is applied while a program uses it
    // (its windows would keep working on archives replaced under them, and
    // its next save would undo the update). The lock is held until the apply
    // ends, so no program starts on it meanwhile.
    qd::db::FolderLock archives(folder);
    // InUse ends the command, while Unavailable further down gives at most a warning and the apply
    // continues.
    if (archives.state() == qd::db::FolderLock::State::InUse) {
        std::cerr << "quadrivo-maker: " << folder << ": the program is running on the archive folder "
                  << archives.folder() << " (or another apply writes it); close it first; nothing applied\n";
        return 1;
    }
    // The apply's own steps on the folder go through this lock.
    archives.lend_to_steps();
    if (archives.state() == qd::db::FolderLock::State::Unavailable && std::filesystem::is_directory(folder))
        std::cerr << "quadrivo-maker: " << folder << ": the archive folder cannot be locked (" << archives.reason()
                  << "); a program is not kept from starting on it meanwhile\n";
    // The hook may be unset, as when the tool's main passes none, and calling an empty
    // std::function would throw.
    if (hooks.archive_folder_held) hooks.archive_folder_held(archives.folder());
    const std::vector<std::filesystem::path> files(rest.begin() + 1, rest.end());
    const qd::maker::Made made = qd::maker::make_update(files, true);
    const qd::maker::Applied applied = qd::maker::apply_to_archive_folder(folder, made);
    print_notes(made);
    // A failure can stand in both lists; leaving it out here reports it once, on standard error,
    // with the folder named.
    for (const std::string& l : applied.lines)
        if (std::find(applied.failures.begin(), applied.failures.end(), l) == applied.failures.end())
            std::cout << l << '\n';
    // The archives are already written at this point, so status 1 here does not mean that nothing
    // changed.
    if (!applied.failures.empty()) {
        for (const std::string& f : applied.failures)
            std::cerr << "quadrivo-maker: " << folder << ": the archives are updated, but " << f << '\n';
        std::cerr << "quadrivo-maker: " << folder
                  << ": the update is unfinished; the program's next start or the next apply finishes it\n";
        return 1;
    }
    return 0;
}

}  // namespace

int qd::maker::run_maker_command(int argc, char** argv, const MakerCommandHooks& hooks)
{
    if (argc < 2) return usage("no command given");
    const std::string command = argv[1];
    // With argc at least 2, argv + 2 is at most argv + argc: a bare command gives an empty list,
    // and the command itself then reports what is missing.
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "update") return run_update(args);
        if (command == "apply") return run_apply(args, hooks);
        // Help is recognised in the command's place only; "update --help" is an unknown option and
        // gives status 2.
        if (command == "-h" || command == "--help") {
            std::cout << usage_text;
            return 0;
        }
        return usage("unknown command " + command);
    } catch (const qd::maker::RefusedFiles& e) {
        for (const std::string& line : e.lines()) std::cerr << "quadrivo-maker: " << line << '\n';
        std::cerr << "quadrivo-maker: " << e.refused() << " of " << e.given() << " files refused; "
                  << (command == "apply" ? "nothing applied" : "nothing written") << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "quadrivo-maker: " << e.what() << '\n';
        return 1;
    }
}
