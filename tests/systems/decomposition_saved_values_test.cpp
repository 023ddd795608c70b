// A saved decomposition whose file holds a value its window never writes.
// Each state a decomposition window can be saved in (football: integral,
// filtered, reduced, stabilised, on the best bookmakers; Formula 1:
// integral, filtered, stabilised) is reached as a user reaches it and saved
// through "Salva Scommessa"; then every value of its file is written over
// as no window writes it (absurd, negative, zero, off its list, one too
// many) and the file opened as the program opens it: the main window's
// File > Apri Scommessa, the system chosen in the list, "Apri".
//
// Either the file is refused once, naming the system and the line, and no
// window opens; or it opens showing only what the bets, odds and stakes
// give (a caption of the file changes no figure: the window shows what the
// same file opens to without the change), with no message. Either way one
// message at most, and neither the system's file nor bkm.dat, bkm2.dat and
// bkm3.dat are touched by the opening. A reopened window, changed in
// nothing, leaves by every way out without asking about unsaved work.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "systems/reopen.h"
#include "systems/system_files.h"
#include "systems/ui/frmapri.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"

using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;
using qd::systems::ui::frmapri;
namespace fs = std::filesystem;

namespace {

// ---- the saved states ------------------------------------------------------------

enum class Base { Integral, Filtered, Reduced, Stabilised, BestBookmakers, F1Integral, F1Filtered, F1Stabilised };

bool formula1(Base b) { return b == Base::F1Integral || b == Base::F1Filtered || b == Base::F1Stabilised; }

const char* base_name(Base b) {
    switch (b) {
    case Base::Integral: return "integral";
    case Base::Filtered: return "filtered";
    case Base::Reduced: return "reduced";
    case Base::Stabilised: return "stabilised";
    case Base::BestBookmakers: return "best bookmakers";
    case Base::F1Integral: return "Formula 1 integral";
    case Base::F1Filtered: return "Formula 1 filtered";
    case Base::F1Stabilised: return "Formula 1 stabilised";
    }
    return "";
}

// ---- a file as lines of items ------------------------------------------------------

// The file's lines, each cut into its items as written (a text keeps its
// double quotes); an open line keeps its empty last item.
using Lines = std::vector<std::vector<std::string>>;

Lines lines_of(const std::string& bytes) {
    Lines out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(at, end - at);
        std::vector<std::string> items(1);
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted)
                items.emplace_back();
            else
                items.back() += c;
        }
        out.push_back(std::move(items));
        at = end + 2;
    }
    return out;
}

std::string bytes_of(const Lines& lines, bool ends_open) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = 0; j < lines[i].size(); ++j) out += (j ? "," : "") + lines[i][j];
        if (i + 1 < lines.size() || !ends_open) out += "\r\n";
    }
    return out;
}

std::string unquoted(const std::string& item) {
    return item.size() >= 2 && item.front() == '"' ? item.substr(1, item.size() - 2) : item;
}

// Where a value stands: its line (1-based) and its item on the line.
struct Place {
    int line = 0;
    std::size_t item = 0;
};

// The places of the values of a base file that do not stand on fixed lines.
struct Layout {
    int rows = 0;          // N
    int head = 0;          // the line of the totals (after the rows and the groups)
    int stabilisation = 0; // the line of the unit stake before the stabilisation
    int reduction = 0;     // the line of the guarantee
    int kept_count = 0;    // the line of a group's count of kept bets, the pairs after it
    int bookmakers = 0;    // the line of row 1's bookmaker 1
    int columns = 0;       // the line of bkm3.dat's first column
    int sve = 0;           // the line of the best-bookmaker caption
};

bool is_pair(const std::vector<std::string>& l) {
    if (l.size() != 2) return false;
    for (const std::string& s : l)
        if (s.empty() || s.find_first_not_of("0123456789.-E+e") != std::string::npos) return false;
    return true;
}

Layout layout_of(const Lines& lines, bool f1) {
    Layout t;
    t.rows = std::stoi(unquoted(lines[0][0]));
    t.head = 1 + (f1 ? 13 : 20) + 12 + 1;
    const int links = t.head + 4;  // the links flag
    for (int i = links; i < static_cast<int>(lines.size()); ++i) {
        const auto& l = lines[static_cast<std::size_t>(i - 1)];
        if (!t.kept_count && i > links + 2 && is_pair(l) && l[0] != "0" && lines[static_cast<std::size_t>(i - 2)].size() == 1)
            t.kept_count = i - 1;
    }
    const int last = static_cast<int>(lines.size());
    if (!f1) {
        t.sve = last;
        const bool copy = lines[static_cast<std::size_t>(last - 12)][0] == "#TRUE#";
        t.columns = copy ? last - 10 : 0;
        const int flag = copy ? last - 11 : last - 1;
        t.bookmakers = flag - 10 * t.rows;
        if (lines[static_cast<std::size_t>(links - 1)][0] == "#FALSE#") {
            if (lines[static_cast<std::size_t>(links)][0] == "#TRUE#") t.reduction = links + 2;
            const int stab = t.reduction ? t.reduction + 1 : links + 2;
            if (lines[static_cast<std::size_t>(stab - 1)][0] == "#TRUE#") t.stabilisation = stab + 1;
        }
    } else if (lines[static_cast<std::size_t>(links - 1)][0] == "#FALSE#" &&
               lines[static_cast<std::size_t>(links)][0] == "#TRUE#") {
        t.stabilisation = links + 2;
    }
    return t;
}

// ---- what is expected ------------------------------------------------------------------

enum class Expect {
    Refused,  // one message naming the system and the line; no window
    Same,     // opens as the unchanged file opens, no message
    Opens,    // opens without a message (a value the window takes, of another choice)
    Word,     // opens, the saved state rebuilt as far as the values allow, with one message saying why
    Rebuilt,  // opens as the unchanged file opens, with one message saying what was made again
};

// A value made from the file it is written into (its lines and the places
// of its values) and the value it replaces.
using Edit = std::function<std::string(const Lines& lines, const Layout& layout, const std::string& value)>;

struct Variant {
    const char* kind;      // "absurd", "negative", "zero", "off the list", "one too many"
    std::string text;      // the value as written (quoted like the value it replaces)
    Expect expect;
    int refused_after = 0; // the line named: so many lines after the value's; -1: any line from it on
    const char* word = ""; // Word, Rebuilt: how the message begins
    Edit edit = {};        // when set, the value written instead of `text`
};

// One value of one state's file and its five variants.
struct ValueRow {
    Base base;
    const char* value;
    std::function<Place(const Layout&)> place;
    std::vector<Variant> variants;
};

Variant refused(const char* kind, std::string text, int after = 0) { return {kind, std::move(text), Expect::Refused, after}; }
Variant same(const char* kind, std::string text) { return {kind, std::move(text), Expect::Same}; }
Variant opens(const char* kind, std::string text) { return {kind, std::move(text), Expect::Opens}; }
Variant word(const char* kind, std::string text, const char* word) { return {kind, std::move(text), Expect::Word, 0, word}; }
Variant rebuilt(const char* kind, std::string text, const char* word) {
    return {kind, std::move(text), Expect::Rebuilt, 0, word};
}
// The same made from the file.
Variant edited(const char* kind, Expect expect, Edit edit, const char* word = "") {
    return {kind, "", expect, 0, word, std::move(edit)};
}

// A text with the decimal comma written as a point ("  1,80" -> "  1.80").
std::string with_point(std::string quoted) {
    std::replace(quoted.begin(), quoted.end(), ',', '.');
    return quoted;
}
// The kept bets of the group whose count stands on `line`: the bet numbers
// of its pairs (football group 0's run on one line, the others one a line).
std::vector<long> kept_bets(const Lines& lines, int line) {
    std::vector<long> bets;
    const long m = std::stol(lines[static_cast<std::size_t>(line - 1)][0]);
    for (int i = line + 1; static_cast<long>(bets.size()) < m && i <= static_cast<int>(lines.size()); ++i) {
        const auto& l = lines[static_cast<std::size_t>(i - 1)];
        for (std::size_t j = 0; j + 1 < l.size() && static_cast<long>(bets.size()) < m; j += 2) bets.push_back(std::stol(l[j]));
    }
    return bets;
}

std::vector<Variant> all_refused(std::string absurd, std::string negative, std::string zero, std::string off,
                                 std::string more, int more_line = 0) {
    return {refused("absurd", std::move(absurd)), refused("negative", std::move(negative)),
            refused("zero", std::move(zero)), refused("off the list", std::move(off)),
            refused("one too many", std::move(more), more_line)};
}

// A caption or Tag the window makes from the bets: any text opens as the
// unchanged file opens.
std::vector<Variant> all_same(std::string one_too_many) {
    return {same("absurd", "1e30"), same("negative", "-5"), same("zero", "0"), same("off the list", "abc"),
            same("one too many", std::move(one_too_many))};
}

Place at(int line, std::size_t item) { return {line, item}; }

// Lines of a football file: 1 N, 2..21 rows, 22..33 groups; of a Formula 1
// file: 1 N, 2..14 rows, 15..26 groups. Row 1 and the fives (group 3) or,
// Formula 1, the doubles (group 0) carry the values tried.
const std::vector<ValueRow>& value_rows() {
    static const std::vector<ValueRow> rows = [] {
        std::vector<ValueRow> r;
        for (const Base b : {Base::Integral, Base::F1Integral}) {
            const bool f1 = formula1(b);
            const int group = f1 ? 15 : 25;  // the line of the group tried (ticked)
            const char* const stakes = f1 ? "2000" : "11518";  // the entries of the unit-stake list
            const char* const bonuses = f1 ? "101" : "11901";  // of the bonus list
            r.push_back({b, "event rows N", [](const Layout&) { return at(1, 0); },
                         all_refused("\"1e30\"", "\"-6\"", "\"0\"", "\"6,5\"", f1 ? "\"14\"" : "\"21\"")});
            r.push_back({b, "event rows N, a row more than the rows filled", [](const Layout&) { return at(1, 0); },
                         {refused("one too many", "\"7\"", 7)}});
            r.push_back({b, "odds of row 1", [](const Layout&) { return at(2, 7); },
                         all_refused("\"1e30\"", "\"-2,00\"", "\"0,00\"", "\"20,03\"", "\"200,05\"")});
            // A code of one to four digits, as the betting readers take it.
            r.push_back({b, "event code of row 1", [](const Layout&) { return at(2, 0); },
                         {refused("absurd", "\"1e30\""), refused("negative", "\"-1\""), opens("zero", "\"0\""),
                          refused("off the list", "\"12a4\""), refused("one too many", "\"10000\"")}});
            r.push_back({b, "odds of row 1 with a decimal point", [](const Layout&) { return at(2, 7); },
                         {edited("a regional format's", Expect::Same,
                                 [](const Lines&, const Layout&, const std::string& v) { return with_point(v); })}});
            // The event as the catalogue names it (football: its type; Formula 1: its text).
            r.push_back({b, "event of row 1", [f1](const Layout&) { return at(2, f1 ? 6 : 5); },
                         all_refused("\"Evento Inventato\"", "\"-1\"", "\"\"", "\"ZZZ\"", "\"9\"")});
            r.push_back({b, "match of row 1", [](const Layout&) { return at(2, 4); },
                         {refused("a control character", "\"Juve\x01ntus-Inter\""),
                          refused("a tab", "\"Juventus\t-Inter\""), refused("a delete", "\"Juventus-\x7fInter\"")}});
            r.push_back({b, "unit stake choice", [](const Layout& l) { return at(l.head + 1, 0); },
                         {refused("absurd", "1e30"), refused("negative", "-1"), opens("zero", "0"),
                          refused("off the list", "2.5"), refused("one too many", stakes)}});
            r.push_back({b, "bonus choice", [](const Layout& l) { return at(l.head + 1, 1); },
                         {refused("absurd", "1e30"), refused("negative", "-1"), same("zero", "0"),
                          refused("off the list", "0.5"), refused("one too many", bonuses)}});
            r.push_back({b, "stake tax choice", [](const Layout& l) { return at(l.head + 1, 2); },
                         {refused("absurd", "1e30"), refused("negative", "-1"), same("zero", "0"),
                          refused("off the list", "1.5"), refused("one too many", "21")}});
            r.push_back({b, "stabilisation mode choice", [](const Layout& l) { return at(l.head + 1, 3); },
                         {refused("absurd", "1e30"), refused("negative", "-1"), same("zero", "0"),
                          refused("off the list", "0.5"), refused("one too many", "2")}});
            r.push_back({b, "tick of a group", [group](const Layout&) { return at(group, 4); },
                         {refused("absurd", "1e30"), refused("negative", "-1"), opens("zero", "0"),
                          refused("off the list", "0.5"), refused("one too many", "2")}});
            // Every caption and Tag of a group and of the totals.
            const std::pair<const char*, std::size_t> group_items[] = {
                {"count caption of a group", 0}, {"Tag of a group's count", 1}, {"kept bets of a group", 2},
                {"Tag of a group's kept bets", 3}, {"least win of a group", 5}, {"greatest win of a group", 7}};
            for (const auto& [name, item] : group_items) {
                std::vector<Variant> v = all_same("16");
                for (Variant& x : v) x.text = "\"" + x.text + "\"";
                r.push_back({b, name, [group, item = item](const Layout&) { return at(group, item); }, v});
            }
            r.push_back({b, "development mark of a group", [group](const Layout&) { return at(group, 6); },
                         {same("absurd", "\"1e30\""), same("negative", "\"-5\""), same("zero", "\"0\""),
                          same("off the list", "\"Forse\""), same("one too many", "\"Si Si\"")}});
            const char* totals[] = {"total count",       "Tag of the total count", "total of the kept bets",
                                    "Tag of the total of the kept bets", "bet count heading", "least win",
                                    "Tag of the least win", "greatest win", "Tag of the greatest win", "least yield",
                                    "Tag of the least yield", "greatest yield", "Tag of the greatest yield"};
            for (std::size_t item = 0; item < 13; ++item) {
                std::vector<Variant> v = all_same("16");
                for (Variant& x : v) x.text = "\"" + x.text + "\"";
                r.push_back({b, totals[item], [item](const Layout& l) { return at(l.head, item); }, v});
            }
            const char* amounts[] = {"unit stake heading", "bets shown", "Tag of the bets shown", "total to pay",
                                     "Tag of the total to pay"};
            for (std::size_t item = 0; item < 5; ++item) {
                std::vector<Variant> v = all_same("99.999.999,00");
                for (Variant& x : v) x.text = "\"" + x.text + "\"";
                r.push_back({b, amounts[item], [item](const Layout& l) { return at(l.head + 2, item); }, v});
            }
        }
        r.push_back({Base::Integral, "value of row 1's event", [](const Layout&) { return at(2, 6); },
                     all_refused("\"Evento Inventato\"", "\"-1\"", "\"\"", "\"ZZZ\"", "\"9\"")});
        // A league row's match day is a day of its league (38 in the season).
        r.push_back({Base::Integral, "match day of row 1", [](const Layout&) { return at(2, 3); },
                     all_refused("\"1e30\"", "\"-5\"", "\"0\"", "\"99999999\"", "\"39\"")});
        // One driver's event twice: row 2 made row 1's driver.
        r.push_back({Base::F1Integral, "driver of row 2", [](const Layout&) { return at(3, 4); },
                     {edited("row 1's", Expect::Refused,
                             [](const Lines& lines, const Layout&, const std::string&) { return lines[1][4]; })}});
        r.push_back({Base::Integral, "schedule number of row 1", [](const Layout&) { return at(2, 8); },
                     {refused("absurd", "\"1e30\""), refused("negative", "\"-3\""), opens("zero", "\"0\""),
                      refused("off the list", "\"1,5\""), refused("one too many", "\"12 13\"")}});
        // The stabilisation: the unit stake it started from, and the figures
        // "Annulla Stabilizzazione" puts back (which it makes again).
        for (const Base b : {Base::Stabilised, Base::F1Stabilised}) {
            r.push_back({b, "unit stake before the stabilisation", [](const Layout& l) { return at(l.stabilisation, 0); },
                         {refused("absurd", "\"1e30\""), refused("negative", "\"-1\""), opens("zero", "\"0\""),
                          refused("off the list", "\"2,5\""),
                          refused("one too many", formula1(b) ? "\"2000\"" : "\"11518\"")}});
            const std::pair<const char*, std::size_t> undo[] = {{"least win kept for the undo", 0},
                                                                  {"greatest yield kept for the undo", 2},
                                                                  {"Tag of the total to pay kept for the undo", 8},
                                                                  {"total to pay kept for the undo", 9}};
            for (const auto& [name, item] : undo) {
                std::vector<Variant> v = all_same("99.999.999,00");
                for (Variant& x : v) x.text = "\"" + x.text + "\"";
                r.push_back({b, name, [item = item](const Layout& l) { return at(l.stabilisation + 1, item); }, v});
            }
            // The stakes the stabilisation gave (the Tag of the group's count):
            // stakes no stabilisation makes are made again from the bets,
            // and said.
            const int group = formula1(b) ? 18 : 25;
            const char* const again = qd::systems::kStakesMadeAgain;
            r.push_back({b, "stakes of the stabilised bets", [group](const Layout&) { return at(group, 1); },
                         {rebuilt("absurd", "\"1e30;1;1;1;1;1\"", again), rebuilt("negative", "\"-1;1;1;1;1;1\"", again),
                          rebuilt("zero", "\"0;1;1;1;1;1\"", again), rebuilt("off the list", "\"1.005;1;1;1;1;1\"", again),
                          rebuilt("one too many", "\"1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1\"", again),
                          rebuilt("one missing", "\"1;1;1;1;1\"", again),
                          rebuilt("beyond every amount", "\"3e38;1;1;1;1;1\"", again),
                          rebuilt("5,00 on every bet", "\"5;5;5;5;5;5\"", again),
                          rebuilt("no list", "\"abc\"", again),
                          edited("one stake 0,10 more", Expect::Rebuilt,
                                 [](const Lines&, const Layout&, const std::string& v) {
                                     std::vector<float> stakes = *qd::systems::stakes_of_tag(unquoted(v));
                                     stakes.front() += 0.1f;
                                     return "\"" + qd::systems::stakes_tag(stakes) + "\"";
                                 },
                                 again)}});
        }
        // The kept bets of the link filter (the filter runs again on reopening).
        for (const Base b : {Base::Filtered, Base::F1Filtered}) {
            r.push_back({b, "count of a group's kept bets", [](const Layout& l) { return at(l.kept_count, 0); },
                         {refused("absurd", "1e30"), refused("negative", "-1"), refused("zero", "0", -1),
                          refused("off the list", "1.5"), refused("one too many", "100000")}});
            r.push_back({b, "a kept bet", [](const Layout& l) { return at(l.kept_count + 1, 0); },
                         all_refused("1e30", "-2", "0", "2.5", "100000")});
            // Made again from the bets, and said.
            const char* const again = qd::systems::kKeptBetsMadeAgain;
            r.push_back({b, "the stake of a kept bet", [](const Layout& l) { return at(l.kept_count + 1, 1); },
                         {refused("absurd", "1e30"), refused("negative", "-2"), rebuilt("zero", "0", again),
                          rebuilt("off the list", "1.005", again), refused("one too many", "1E+14"),
                          refused("above 10^13", "10000000000001")}});
            r.push_back({b, "a kept bet", [](const Layout& l) { return at(l.kept_count + 1, 0); },
                         {edited("one the links keep not", Expect::Rebuilt,
                                 [](const Lines& lines, const Layout& l, const std::string&) {
                                     const std::vector<long> kept = kept_bets(lines, l.kept_count);
                                     long other = 1;
                                     while (std::find(kept.begin(), kept.end(), other) != kept.end()) ++other;
                                     return std::to_string(other);
                                 },
                                 again)}});
        }
        r.push_back({Base::Reduced, "guarantee of the reduction", [](const Layout& l) { return at(l.reduction, 0); },
                     all_refused("1e30", "-1", "0", "1.5", "100")});
        // The mark of the reduction's pair, on the fours (line 24): without
        // it (a file of an earlier version) the same ticks name the same pair.
        r.push_back({Base::Reduced, "mark of the reduction's pair", [](const Layout&) { return at(24, 3); },
                     {refused("absurd", "\"garanzia 1e30\""), refused("negative", "\"garanzia -5\""),
                      same("zero", "\"\""), refused("off the list", "\"garanzia 9\""),
                      refused("one too many", "\"garanzia 5 5\"")}});
        // The bookmakers' odds, codes and names, and the best-bookmaker button.
        r.push_back({Base::BestBookmakers, "odds of bookmaker 1 for row 1",
                     [](const Layout& l) { return at(l.bookmakers, 1); },
                     // No odds (the user may take them away under the development): the
                     // development cannot come back, and says why.
                     {refused("absurd", "1E+30"), refused("negative", "-2"),
                      word("zero", "0", "Per applicare lo Sviluppo a Vantaggio Economico si devono impostare almeno"),
                      refused("off the list", "0.5"), refused("one too many", "10000000000000")}});
        // Any odds the odds panel takes: above the betting windows' 200,00 too.
        r.push_back({Base::BestBookmakers, "odds of bookmaker 1 for row 1, as the panel takes them",
                     [](const Layout& l) { return at(l.bookmakers, 1); },
                     {opens("an outsider's", "250"), opens("the lowest", "1")}});
        r.push_back({Base::BestBookmakers, "code of bookmaker 1 for row 1",
                     [](const Layout& l) { return at(l.bookmakers, 0); },
                     {refused("absurd", "1E+30"), refused("negative", "-1"), same("zero", "0"),
                      refused("off the list", "12.5"), refused("one too many", "1.1E+15")}});
        r.push_back({Base::BestBookmakers, "name of bookmaker 1", [](const Layout& l) { return at(l.columns, 0); },
                     {refused("absurd", "\"Alfa#1e30\""), refused("negative", "\"-Alfa\""), same("zero", "\"Alfa\""),
                      refused("off the list", "\"Alf\xE0\""), refused("one too many", "\"Betandwin\"", 1)}});
        r.push_back({Base::BestBookmakers, "best-bookmaker caption", [](const Layout& l) { return at(l.sve, 0); },
                     {refused("absurd", "\"1e30\""), refused("negative", "\"-SVE\""), refused("zero", "\"\""),
                      refused("off the list", "\"Annulla\""), refused("one too many", "\"Annulla SVE SVE\"")}});
        return r;
    }();
    return rows;
}

// ---- what a window shows ------------------------------------------------------------

// Every control shown, by name, with its text (a box its tick, a command
// whether it can be pressed, a list its choice).
QStringList shown(QWidget* window) {
    QStringList out;
    // The sort hint (Frame8) blinks: it is left out.
    const QWidget* hint = window->findChild<QWidget*>("Frame8");
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || !c->isVisibleTo(window) || c == hint || (hint && hint->isAncestorOf(c))) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            text = b->text() + (b->isCheckable() ? (b->isChecked() ? " [x]" : " [ ]") : "") + (b->isEnabled() ? "" : " (off)");
        else if (auto* list = qobject_cast<QComboBox*>(c))
            text = list->currentText() + (list->isEnabled() ? "" : " (off)");
        else if (auto* box = qobject_cast<QLineEdit*>(c))
            text = box->text();
        else
            continue;
        out << c->objectName() + ": " + text;
    }
    return out;
}

QString differences(const QStringList& want, const QStringList& got) {
    QStringList out;
    for (const QString& s : want)
        if (!got.contains(s)) out << "  missing " + s;
    for (const QString& s : got)
        if (!want.contains(s)) out << "  shown   " + s;
    return out.mid(0, 12).join("\n");
}

// The files an opening must leave as they are: bytes and time.
struct FileState {
    std::string bytes;
    fs::file_time_type time;
    bool operator==(const FileState&) const = default;
};
std::map<std::string, std::optional<FileState>> file_states(const std::vector<fs::path>& files) {
    std::map<std::string, std::optional<FileState>> out;
    for (const fs::path& p : files) {
        std::error_code ec;
        if (fs::exists(p, ec))
            out[p.filename().string()] = FileState{qd::rt::read_file_bytes(p.string()), fs::last_write_time(p)};
        else
            out[p.filename().string()] = std::nullopt;
    }
    return out;
}

}  // namespace

class DecompositionSavedValuesTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    std::map<Base, std::string> bases_;           // the saved file of each state
    std::map<Base, QStringList> reference_;       // what it opens to
    std::map<Base, QStringList> undone_;          // and after "Annulla Stabilizzazione"
    std::map<std::string, std::optional<FileState>> files_before_;  // before the last opening

    fs::path folder() const { return program_.dir->path(); }
    fs::path system_file(Base b) const { return folder() / "sistemi" / (formula1(b) ? "provascf.dat" : "provascp.dat"); }
    std::vector<fs::path> watched(Base b) const {
        return {system_file(b), folder() / "bkm.dat", folder() / "bkm2.dat", folder() / "bkm3.dat"};
    }

    // ---- reaching the states, as a user does ------------------------------------------

    template <class W>
    bool stabilise(W* w) {
        if (!qd::test::choose(w->cmbtassap, "3")) return false;
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        return w->panel.Command18->isVisible();
    }

    QStringList messages() const { return program_.messages(); }

    // Every window left by its own "Esci", an unsaved one's question
    // answered "leave", until the main menus are back.
    void leave_every_window() { program_.leave_shown_windows(); }

    // The state reached and saved; its file's bytes.
    std::string reach(Base b) {
        const std::string name = "base" + std::to_string(static_cast<int>(b));
        if (formula1(b)) {
            form_f1L* f = qd::test::decompose_f1(
                *program_.main, mod_var::archive_folder,
                qd::test::f1_win_picks({"Alonso", "Bottas", "Hamilton", "Leclerc", "Sainz", "Vettel"},
                                       {"2,00", "3,00", "5,00", "9,00", "13,00", "4,50"}, 300));
            if (!f) return {};
            program_.services->calls.clear();
            qd::test::tick(f, b == Base::F1Stabilised ? std::vector<int>{3} : std::vector<int>{0, 1});
            if (b == Base::F1Filtered && !qd::test::one_link(f, true)) return {};
            qd::test::tick(f, b == Base::F1Stabilised ? std::vector<int>{3} : std::vector<int>{0, 1});
            if (b == Base::F1Stabilised && !stabilise(f)) return {};
            program_.save_system(f->cmdsalva, name.c_str());
        } else {
            auto* w = qd::test::search_by_match_day(5);
            if (!w) return {};
            static const char* odds[] = {"1,80", "2,05", "1,95", "2,20", "1,70", "2,10"};
            for (int r = 2; r <= 7; ++r)
                qd::test::price_event(*w, r, 2, QString::number(10 + r), QString::number(100 + r), odds[r - 2]);
            form_scomp* s = qd::test::decompose(*w);
            if (!s) return {};
            if (b == Base::BestBookmakers && !qd::test::type_two_bookmakers_odds(*s)) return {};
            const std::vector<int> groups = b == Base::Reduced || b == Base::Filtered ? std::vector<int>{2, 3}
                                                                                      : std::vector<int>{3};
            qd::test::tick(s, groups);
            if (b == Base::Filtered && !qd::test::one_link(s, false)) return {};
            qd::test::tick(s, groups);
            if (b == Base::Reduced) {
                if (!qd::test::choose(s->cmbScomm, "2,00")) return {};
                auto& part = s->odds_reduction();
                int item = -1;
                for (std::size_t i = 0; i < part.state.choices.size(); ++i)
                    if (part.state.choices[i].k == 4 && part.state.choices[i].g == 5) item = static_cast<int>(i + 1);
                if (item < 0 || !qd::test::choose(part.Combo1, part.Combo1->itemText(item))) return {};
                QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
                if (part.state.reduction != qd::decomposition::ReductionMode::Applied) return {};
            }
            if (b == Base::Stabilised && !stabilise(s)) return {};
            if (b == Base::BestBookmakers) {
                QTest::mouseClick(s->odds_reduction().Command5, Qt::LeftButton);
                if (!s->model().best_bookmakers()) return {};
            }
            program_.save_system(s->cmdsalva, name.c_str());
        }
        if (QTest::currentTestFailed() || !messages().isEmpty()) return {};
        leave_every_window();
        const fs::path file = folder() / "sistemi" / (name + (formula1(b) ? "scf.dat" : "scp.dat"));
        return qd::rt::read_file_bytes(file.string());
    }

    // ---- opening ------------------------------------------------------------------------

    // The file written as the system "prova" (its bytes as they are, in the
    // file's code page), dated long ago with the bookmaker files, and opened.
    QWidget* open_file(Base b, const std::string& bytes) {
        leave_every_window();
        qd::rt::write_file_atomic(system_file(b).string(), bytes);
        const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        for (const fs::path& p : watched(b)) {
            std::error_code ec;
            if (fs::exists(p, ec)) fs::last_write_time(p, long_ago);
        }
        files_before_ = file_states(watched(b));
        program_.services->calls.clear();
        program_.open_saved_system(formula1(b) ? "prova###" : "prova#");
        if (QTest::currentTestFailed()) return nullptr;
        QCoreApplication::processEvents();
        qd::ui::Form* w = qd::ui::find_form(formula1(b) ? "form_f1L" : "form_scomp");
        return w && w->isVisible() ? w : nullptr;
    }

    void base_ready(Base b) {
        if (bases_.count(b)) return;
        const std::string bytes = reach(b);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(!bytes.empty(), qPrintable(QString("the %1 state is reached and saved: %2")
                                                .arg(base_name(b), messages().join(" / "))));
        bases_[b] = bytes;
        QWidget* w = open_file(b, bytes);
        QVERIFY2(w, qPrintable(messages().join(" / ")));
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        reference_[b] = shown(w);
        if (b == Base::Stabilised || b == Base::F1Stabilised) {
            undone_[b] = after_undo(w);
            QVERIFY(!undone_[b].isEmpty());
        }
        leave_every_window();
    }

    // "Annulla Stabilizzazione": what the window then shows.
    QStringList after_undo(QWidget* w) {
        auto* cancel = w->findChild<QAbstractButton*>("Command18");
        if (!cancel || !cancel->isVisible()) return {};
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        return shown(w);
    }

    // One variant of one value: opened, then judged.
    void check(const ValueRow& row, const Variant& v) {
        base_ready(row.base);
        if (QTest::currentTestFailed()) return;
        const std::string& base = bases_[row.base];
        Lines lines = lines_of(base);
        const bool ends_open = base.size() < 2 || base.substr(base.size() - 2) != "\r\n";
        const Layout l = layout_of(lines, formula1(row.base));
        const Place p = row.place(l);
        QVERIFY2(p.line >= 1 && p.line <= static_cast<int>(lines.size()) &&
                     p.item < lines[static_cast<std::size_t>(p.line - 1)].size(),
                 "the value is in the file");
        std::string& value = lines[static_cast<std::size_t>(p.line - 1)][p.item];
        value = v.edit ? v.edit(lines, l, value) : v.text;
        const std::string bytes = bytes_of(lines, ends_open);

        QWidget* w = open_file(row.base, bytes);
        const QStringList said = messages();
        QVERIFY2(said.size() <= 1, qPrintable("two messages: " + said.join(" / ")));
        // The opening writes none of the files: the system's, bkm.dat, bkm2.dat, bkm3.dat.
        for (const auto& [file, state] : file_states(watched(row.base)))
            QVERIFY2(state == files_before_[file], qPrintable(QString::fromStdString(file) + " changed by the opening"));
        switch (v.expect) {
        case Expect::Refused: {
            QVERIFY2(!w && !qd::ui::find_form("form_scomp") && !qd::ui::find_form("form_f1L"),
                     "no decomposition window opens");
            QCOMPARE(said.size(), 1);
            const QString head = QString("Il file della scommessa \"prova\" è danneggiato.\nRiga ");
            QVERIFY2(said[0].startsWith(head), qPrintable(said[0]));
            const int line = said[0].mid(head.size()).section(':', 0, 0).toInt();
            if (v.refused_after >= 0) {
                const int want = p.line + v.refused_after;
                QVERIFY2(line == want, qPrintable(QString("line %1 named instead of %2: %3").arg(line).arg(want).arg(said[0])));
            } else {
                QVERIFY2(line >= p.line, qPrintable(said[0]));
            }
            // The reason in the user's words, never the reader's own.
            const QString reason = said[0].section(": ", 1);
            QVERIFY2(reason == "un valore è fuori dai limiti ammessi." || reason == "al posto di un numero c'è un altro valore." ||
                         reason == "un testo tra virgolette non è scritto correttamente." ||
                         reason == "la riga non ha i valori previsti." || reason == "il file finisce prima del previsto." ||
                         reason == "ci sono valori dopo la fine dei dati.",
                     qPrintable(said[0]));
            break;
        }
        case Expect::Same: {
            QVERIFY2(w, qPrintable("the window opens: " + said.join(" / ")));
            QVERIFY2(said.isEmpty(), qPrintable(said.join(" / ")));
            const QStringList got = shown(w);
            QVERIFY2(got == reference_[row.base], qPrintable("\n" + differences(reference_[row.base], got)));
            if (undone_.count(row.base)) {
                // "Annulla Stabilizzazione" shows the bets' own figures too
                // (a change: the window is then left by answering its question).
                const QStringList undone = after_undo(w);
                QVERIFY2(undone == undone_[row.base], qPrintable("\n" + differences(undone_[row.base], undone)));
                return;
            }
            break;
        }
        case Expect::Opens:
            QVERIFY2(w, qPrintable("the window opens: " + said.join(" / ")));
            QVERIFY2(said.isEmpty(), qPrintable(said.join(" / ")));
            break;
        case Expect::Word:
            QVERIFY2(w, qPrintable("the window opens: " + said.join(" / ")));
            QVERIFY2(said.size() == 1 && said[0].startsWith(QString::fromUtf8(v.word)), qPrintable(said.join(" / ")));
            break;
        case Expect::Rebuilt: {
            QVERIFY2(w, qPrintable("the window opens: " + said.join(" / ")));
            QVERIFY2(said.size() == 1 && said[0].startsWith(QString::fromUtf8(v.word)), qPrintable(said.join(" / ")));
            const QStringList got = shown(w);
            QVERIFY2(got == reference_[row.base], qPrintable("\n" + differences(reference_[row.base], got)));
            break;
        }
        }
        // Changed in nothing since it opened, it leaves without a question.
        if (auto* esci = w ? w->findChild<QAbstractButton*>("cmdesci") : nullptr) {
            QTest::mouseClick(esci, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(messages().size() == said.size(), qPrintable(messages().join(" / ")));
            QVERIFY(!qd::ui::find_form(formula1(row.base) ? "form_f1L" : "form_scomp"));
        }
    }

    void rows_of(const std::function<bool(Base)>& part) {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("variant");
        const auto& rows = value_rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!part(rows[i].base)) continue;
            for (std::size_t j = 0; j < rows[i].variants.size(); ++j)
                QTest::newRow(qPrintable(QString("%1: %2, %3")
                                             .arg(base_name(rows[i].base), rows[i].value, rows[i].variants[j].kind)))
                    << static_cast<int>(i) << static_cast<int>(j);
        }
    }

    void run_row() {
        QFETCH(int, row);
        QFETCH(int, variant);
        const ValueRow& r = value_rows()[static_cast<std::size_t>(row)];
        check(r, r.variants[static_cast<std::size_t>(variant)]);
        leave_every_window();
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
        QCOMPARE(program_.open(), QString());
    }
    void cleanupTestCase() { program_.close(); }

    // The table in parts, one process each under CTest.
    void football_values_data() { rows_of([](Base b) { return !formula1(b); }); }
    void football_values() { run_row(); }
    void formula1_values_data() { rows_of([](Base b) { return formula1(b); }); }
    void formula1_values() { run_row(); }

    // A system reopened in every state it can be saved in, changed in
    // nothing, leaves by every way out without a question: the window's
    // "Esci", its close box, Ctrl+F4, the main window's close box.
    void a_reopened_decomposition_leaves_without_a_question_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("way");
        const char* ways[] = {"Esci", "the close box", "Ctrl+F4", "the main window's close box"};
        for (int b = 0; b <= static_cast<int>(Base::F1Stabilised); ++b)
            for (int way = 0; way < 4; ++way)
                QTest::newRow(qPrintable(QString("%1, %2").arg(base_name(static_cast<Base>(b)), ways[way]))) << b << way;
    }
    void a_reopened_decomposition_leaves_without_a_question() {
        QFETCH(int, base);
        QFETCH(int, way);
        const Base b = static_cast<Base>(base);
        base_ready(b);
        if (QTest::currentTestFailed()) return;
        QPointer<QWidget> w = open_file(b, bases_[b]);
        QVERIFY2(w && messages().isEmpty(), qPrintable(messages().join(" / ")));
        switch (way) {
        case 0: QTest::mouseClick(w->findChild<QAbstractButton*>("cmdesci"), Qt::LeftButton); break;
        case 1: {
            QWidget* frame = qd::ui::mdi_frame_of(w);
            QVERIFY(frame);
            frame->close();
            break;
        }
        case 2: {
            QApplication::setActiveWindow(program_.main);
            QWidget* focus = QApplication::focusWidget();
            if (!focus || (focus != w && !w->isAncestorOf(focus))) {
                w->setFocus(Qt::OtherFocusReason);
                focus = QApplication::focusWidget();
            }
            QTest::keySequence(focus ? focus : w.data(), QKeySequence(Qt::CTRL | Qt::Key_F4));
            break;
        }
        default: {
            QCloseEvent close;
            if (QWindow* native = program_.main->windowHandle())
                QCoreApplication::sendEvent(native, &close);
            else
                QCoreApplication::sendEvent(program_.main, &close);
        }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        QVERIFY(!qd::ui::find_form(formula1(b) ? "form_f1L" : "form_scomp"));
        if (way == 3) {
            QVERIFY(!program_.main->isVisible());
            program_.restart();
        } else {
            QVERIFY(program_.main->main_menus_enabled());
        }
    }
};

QTEST_MAIN(DecompositionSavedValuesTest)
#include "decomposition_saved_values_test.moc"
