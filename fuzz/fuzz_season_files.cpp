// The season-file reader of the maker: any bytes give a season whose every
// match has two teams, a valid date or none, goals from 0 to 99 and texts an
// archive can hold, or a SeasonFileError naming the file; the match days of
// a league are read from it the same way.
#include <string>

#include <QString>

#include "fuzz/fuzz_check.h"
#include "update/maker/season_files.h"

using namespace qd::maker;

namespace {

const std::string label = "fuzz/it.1.json";

// rfind with position 0 tests the prefix only: the message has to start with the label, not just
// contain it.
bool names_the_file(const SeasonFileError& e) { return std::string(e.what()).rfind(label, 0) == 0; }

// Converted to UTF-16 first, the form text_fault takes; an empty answer means no fault was found.
bool holdable(const std::string& text)
{
    const QString s = QString::fromStdString(text);
    return text_fault(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())))
        .empty();
}

// A score not given passes, an empty text does not. One or two digits make the whole range: "7",
// "07" and "99" pass, "100" fails on its length and "-1" on its sign.
bool goals(const qd::archives::Cell& c)
{
    if (!c) return true;
    if (c->empty() || c->size() > 2) return false;
    for (char d : *c)
        if (d < '0' || d > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    SeasonFile file;
    // SeasonFileError is the one accepted refusal; an exception of another type escapes and ends
    // the run as a finding.
    try {
        file = parse_season_file(fuzz_text(data, size), label);
    } catch (const SeasonFileError& e) {
        QD_FUZZ_CHECK(names_the_file(e), "an error names the file");
        return 0;
    }
    QD_FUZZ_CHECK(!file.matches.empty(), "a season holds matches");
    QD_FUZZ_CHECK(holdable(file.name), "the name holds no control character");
    for (std::size_t i = 0; i < file.matches.size(); ++i) {
        const SeasonMatch& m = file.matches[i];
        QD_FUZZ_CHECK(m.index == static_cast<int>(i) + 1, "matches are numbered in file order");
        // Tested before the loop below dereferences both teams: a broken check aborts, so the
        // names are present there.
        QD_FUZZ_CHECK(m.match.home_team && !m.match.home_team->empty() && m.match.away_team &&
                          !m.match.away_team->empty(),
                      "a match has both teams");
        for (const std::string* t : {&*m.match.home_team, &*m.match.away_team, &m.round, &m.group})
            QD_FUZZ_CHECK(holdable(*t), "names, rounds and groups hold no control character or lone surrogate");
        QD_FUZZ_CHECK(m.match.date == m.date, "the match keeps its date");
        if (m.date) QD_FUZZ_CHECK(qd::rt::is_valid_date(m.date->year, m.date->month, m.date->day), "a date is a date");
        for (const qd::archives::Cell* g : {&m.match.ft_home, &m.match.ft_away, &m.match.ht_home, &m.match.ht_away,
                                            &m.et_home, &m.et_away, &m.p_home, &m.p_away})
            QD_FUZZ_CHECK(goals(*g), "goals are whole numbers from 0 to 99");
    }
    // A season that parsed may still be refused here, so this call has its own catch, which asks
    // for the same label in the message. After a refusal no day is left to check and the input
    // counts as passed.
    try {
        const std::vector<int> days = league_match_days(file, label);
        QD_FUZZ_CHECK(days.size() == file.matches.size(), "one match day number per match");
        for (int d : days) QD_FUZZ_CHECK(d >= 0 && d < 1000, "match days within bounds");
    } catch (const SeasonFileError& e) {
        QD_FUZZ_CHECK(names_the_file(e), "an error names the file");
    }
    return 0;
}
