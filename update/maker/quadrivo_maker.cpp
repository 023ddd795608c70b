// quadrivo-maker: the maker's update file from public season files, and the
// application of season files or update files to a program folder's archives.
//
//   quadrivo-maker update -o UPDATE_FILE [-m MESSAGE] SEASON_FILE...
//   quadrivo-maker apply [--if-no-archive] ARCHIVE_FOLDER FILE...
//
// Exit status: 0 done, 1 input refused or not applied (nothing written; also
// while a program runs on the archive folder), or
// applied without its lists or "lstupd" (the next start or apply finishes
// it), 2 the command line is not one of the above. Every refusal and failure
// goes to standard error, one line each.
#include "update/maker/maker_cli.h"

int main(int argc, char** argv)
{
    return qd::maker::run_maker_command(argc, argv);
}
