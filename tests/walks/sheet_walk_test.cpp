// Walks of the statistical pyramid's sheet and its printout, of the name a
// new system prints, of the decomposition's bet-count caption, and of texts
// that English must reach (the pyramid, the Formula 1 link printout, the
// Formula 1 championship creation, the best-odds development). Each walk
// runs in a process of its own (see CMakeLists.txt).
#include <QtTest>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

#include <filesystem>
#include <map>

#include "platform/print/print_surface.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "predictions/pyramid.h"
#include "shell/ui/MDIForm1.h"
#include "tests/walks/bet_roads.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Printout;
using qd::walks::Walk;
using qd::walks::grid_row_of;
namespace fs = std::filesystem;
namespace sheet = qd::predictions::pyramid_sheet;

namespace {

// Makes the decoding explicit for literals that hold UTF-8 bytes, such as "Bayern München" or the
// captions in kLanguages, so that they compare equal to the text the widgets and grids show.
QString u(const char* s) { return QString::fromUtf8(s); }

// A pixel of a printed picture at a point of the sheet (twips from the
// sheet's top left), as 0xRRGGBB.
std::uint32_t sheet_pixel(const qd::print::RasterImage& im, double x_twips, double y_twips)
{
    const double px_per_twip = im.dots_per_inch / 1440.0;
    const int x = static_cast<int>((sheet::print_left + x_twips) * px_per_twip);
    const int y = static_cast<int>(y_twips * px_per_twip);
    if (x < 0 || y < 0 || x >= im.width || y >= im.height) return 0xFFFFFFFFu;
    return im.pixels[static_cast<std::size_t>(y) * im.width + x] & 0xFFFFFFu;
}

// The most frequent colour of a printed picture over a rectangle of the
// sheet (twips), as 0xRRGGBB: a label's background under its text.
std::uint32_t sheet_colour(const qd::print::RasterImage& im, const qd::predictions::PyramidRect& r)
{
    // Counts the pixels by colour with the alpha byte masked off. Label text is a minority of the
    // pixels in its rectangle, so the background wins the count even when letters cross the
    // sampled area.
    std::map<std::uint32_t, int> seen;
    // There are 1440 twips to the inch, so k is pixels per twip. At 144 dots per inch k is 0.1,
    // and a rectangle with top 4500 and height 600 is scanned from pixel row 450 to 509. The far
    // edges are excluded.
    const double k = im.dots_per_inch / 1440.0;
    // The sheet starts print_left twips in from the picture's left edge, so that offset is added
    // to x and not to y. Positions outside the picture are skipped, which lets a rectangle hang
    // over an edge.
    for (int y = static_cast<int>(r.top * k); y < static_cast<int>(r.bottom() * k); ++y)
        for (int x = static_cast<int>((sheet::print_left + r.left) * k); x < static_cast<int>((sheet::print_left + r.right()) * k); ++x)
            if (x >= 0 && y >= 0 && x < im.width && y < im.height) ++seen[im.pixels[static_cast<std::size_t>(y) * im.width + x] & 0xFFFFFFu];
    // This start value is returned when no pixel was counted. It can't equal a counted colour,
    // since those are masked to 24 bits, so a comparison with an expected colour fails instead of
    // passing by chance.
    std::uint32_t best = 0xFFFFFFFFu;
    int most = 0;
    // The map is walked in rising colour order and only a strictly larger count replaces the best,
    // so on a tie the lowest colour value wins and the result doesn't vary between runs.
    for (const auto& [c, n] : seen)
        if (n > most) best = c, most = n;
    return best;
}

// The labels of a widget whose text does not fit them (name and text).
QStringList cut_labels(QWidget* w)
{
    QStringList cut;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        // isVisibleTo(w) asks whether the label would show if w did, so labels hidden on purpose
        // don't count. Wrapped labels are left out because their full text width may exceed the
        // label and still fit on several lines.
        if (!l->isVisibleTo(w) || l->text().isEmpty() || l->wordWrap()) continue;
        const QFontMetrics fm(l->font());
        // Compares the text's width in the label's own font with the room inside its margins.
        // Height isn't measured. An entry gives the needed width and then the available one, as
        // in: Label11 "Piramide Statistica" (210 > 180).
        if (fm.horizontalAdvance(l->text()) > l->contentsRect().width())
            cut << QStringLiteral("%1 \"%2\" (%3 > %4)")
                       .arg(l->objectName(), l->text())
                       .arg(fm.horizontalAdvance(l->text()))
                       .arg(l->contentsRect().width());
    }
    return cut;
}

// The captions one pass of pyramid_sheet needs, stored as UTF-8 and decoded by u() at the point of
// use. The rows of kLanguages fill the fields by position, so a field added or moved here has to
// be added or moved in both rows too.
struct Language {
    const char* name;
    bool english;
    // Captions the walk reads or clicks.
    const char* football;      // Gestione Scommesse > Calcio
    const char* by_match_day;  // the chooser's option
    const char* calculate;
    const char* pyramid;
    const char* advice;        // the question before a pyramid of fewer than 100 matches
    const char* title;
    const char* print;
    const char* close;
    const char* exit;
    const char* row10;
    const char* advice_title;
    // The pyramid's row n starts after n(n-1)/2 earlier slots, so row 10 starts at index 45. Slots
    // 1, 5 and 10 of that row are therefore Label1_45, Label1_49 and Label1_54.
    const char* events[3];     // slots 1, 5, 10
};

// Italian has to come first: the walk begins in Italian, and the English pass switches language
// through a menu path written in Italian.
const Language kLanguages[] = {
    {"Italian", false, "Gestione Scommesse > Calcio", "Analisi per giornata", "CALCOLO", "Piramide",
     "Per ottenere risultati attendibili nella Piramide Statistica", "Piramide Statistica", "Stampa", "Chiudi Piramide",
     "Esci", "Scommessa da 10 Eventi", "Consigli per la Scomposizione della scommessa con 10 eventi",
     {"R.F. (1)", "Gol/Gol", "No/Gol"}},
    {"English", true, "Betting Management > Football", "Analysis by match day", "CALCULATE", "Pyramid",
     "For reliable results in the Statistical Pyramid", "Statistical Pyramid", "Print", "Close Pyramid", "Exit",
     "Bet of 10 Events", "Advice for decomposing the bet of 10 events", {"F.T. (1)", "Goal/Goal", "No Goal"}},
};

}  // namespace

// Qt Test runs the private slots as test functions. Each one builds its own Walk, skips when the
// archives are absent, starts the program and closes with WALK_FINISH. The slots share no members,
// so a new walk can be added without touching the others.
class SheetWalks : public QObject {
    Q_OBJECT
private slots:
    void pyramid_sheet();
    void new_football_system_prints_no_old_name();
    void new_formula1_system_prints_no_old_name_and_english_texts();
};

// The pyramid in both languages: the whole sheet on screen (rows, advice
// box, arrow, light blue), the scroll bar reaching the 10-event row, and
// "Stampa" printing the whole sheet on one page, on white, with the advice
// box and the footer, the screen as it was afterwards.
void SheetWalks::pyramid_sheet()
{
    Walk walk("pyramid_sheet");
    // Tested before start() so that a machine without the match data reports a skip rather than a
    // row of failures about windows that never opened.
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    for (const Language& lang : kLanguages) {
        // The switch happens at the top of the pass, when the previous pass has left no window
        // open, so the windows opened below are built in the new language.
        if (lang.english) {
            walk.step("File > Lingua > Inglese");
            walk.menu("File > Lingua > Inglese");
        }
        walk.step(QStringLiteral("%1: %2, %3").arg(lang.name, u(lang.football), u(lang.calculate)));
        walk.menu(u(lang.football));
        // Windows are found by object name, which is the same in both languages, while buttons are
        // clicked by their caption. A wrong translation therefore shows up as a caption that can't
        // be clicked.
        qd::ui::Form* chooser = walk.window("Form_scelta_camp");
        WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
        walk.click(chooser, u(lang.by_match_day));
        walk.click(chooser, u(lang.calculate));
        qd::ui::Form* bet = walk.window("frmquadrivo");
        WALK_REQUIRE(walk, bet, "the betting window opens");

        walk.step(QStringLiteral("%1: %2").arg(lang.name, u(lang.pyramid)));
        // The answer has to be registered before the click, because the question comes up while
        // the click's command is still running.
        walk.expect_message(u(lang.advice), qd::ui::vbYes);
        walk.click(bet, u(lang.pyramid));
        qd::ui::Form* pyramid = walk.window("Form_piramide");
        WALK_REQUIRE(walk, pyramid, "the pyramid shows");
        QString why;
        walk.check(walk.shows_whole(pyramid, &why), "the pyramid shows whole on the screen", why);
        walk.check_equal(pyramid->windowTitle().trimmed(), u(lang.title), "the pyramid's caption");
        walk.check_text(pyramid, "Label11", u(lang.title), "the sheet's title");
        walk.check_text(pyramid, "Label6_9", u(lang.row10), "the caption of the 10-event row");
        walk.check_text(pyramid, "Label1_45", u(lang.events[0]), "the event of the first slot");
        walk.check_text(pyramid, "Label1_49", u(lang.events[1]), "the event of the fifth slot");
        walk.check_text(pyramid, "Label1_54", u(lang.events[2]), "the event of the tenth slot");
        QWidget* advice = walk.control(pyramid, "Frame2");
        walk.check(advice && advice->isVisible(), "the advice box shows beside the top rows");
        walk.check_text(pyramid, "Label3_0", u(lang.advice_title), "the advice box's title");
        // The arrow is made of four separate line controls, Line1 to Line4. The pointer is tested
        // before isVisible() so that a missing line gives a failed check and not a crash.
        for (int i = 1; i <= 4; ++i)
            walk.check(walk.control(pyramid, QString("Line%1").arg(i)) && walk.control(pyramid, QString("Line%1").arg(i))->isVisible(),
                       QStringLiteral("the arrow's line %1 shows").arg(i));
        walk.check(!walk.control(pyramid, "Frame6")->isVisible(), "the footer waits for the paper");
        QWidget* sheet_frame = walk.control(pyramid, "FramePiramide");
        WALK_REQUIRE(walk, sheet_frame, "the pyramid has its sheet");
        {
            // An empty spot of the sheet, left of the fourth row.
            const QImage shown = sheet_frame->grab().toImage();
            // At 96 dots per inch a pixel is 15 twips, so 600 twips from the left is pixel 40.
            // grab() renders the sheet frame itself, so the spot is read in the sheet's own
            // coordinates.
            const QPoint spot(qd::ui::twips_to_px(600), qd::ui::twips_to_px(4600));
            walk.check(shown.pixelColor(spot) == QColor(216, 238, 254), "the sheet is light blue on screen",
                       shown.pixelColor(spot).name());
        }
        walk.check(cut_labels(sheet_frame).isEmpty(), "every text of the sheet fits its label", cut_labels(sheet_frame).join(", "));
        QStringList teams;
        // The ten rows hold 1 + 2 + ... + 10 = 55 slots with two teams each, which gives labels 0
        // to 109. A null QString compares equal to an empty one, so the check below also catches a
        // label that exists but has no text.
        for (int i = 0; i < 110; ++i) teams << walk.text(pyramid, QString("lblpartite_%1").arg(i));
        walk.check(!teams.contains(QString()), "all 110 team labels are written");

        walk.step(QStringLiteral("%1: the scroll bar down to the 10-event row").arg(lang.name));
        auto* bar = pyramid->findChild<QScrollBar*>("VScroll1");
        WALK_REQUIRE(walk, bar && bar->isVisible(), "the sheet has its scroll bar");
        QWidget* viewport = walk.control(pyramid, "Frame1");
        // Translates the control's rectangle into the viewport's coordinates and asks for full
        // containment, so a control cut by the viewport's edge counts as not shown. A missing
        // control counts as not shown as well.
        auto shown_whole = [&](const QString& name) {
            QWidget* w = walk.control(pyramid, name);
            if (!w || !viewport) return false;
            const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
            return viewport->rect().contains(r);
        };
        // With two labels to a slot, lblpartite_20 is the first team of slot index 10. Rows 1 to 4
        // use up 10 slots, so that is the start of row 5, the lowest row that must fit at the top
        // position.
        walk.check(shown_whole("Label6_0") && shown_whole("lblpartite_20") && !shown_whole("Label1_45"),
                   "at the top the first five rows show whole, not the tenth");
        // The click lands three pixels above the bar's lower end, below the handle. scroll_max
        // clicks of one row each must bring the value to scroll_max, so a click that moved nothing
        // leaves the value short and the check below fails.
        for (int step = 1; step <= sheet::scroll_max; ++step) {
            // A click on the bar's groove below its handle: one row down.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 3));
            walk.settle();
        }
        walk.check_equal(QString::number(bar->value()), QString::number(sheet::scroll_max), "the scroll bar at its end");
        // Rows 1 to 5 hold 15 slots, so Label1_15 is the first event of row 6 and the highest one
        // that must be whole here. Label6_4 is the caption of row 5, which must have left the
        // view.
        walk.check(shown_whole("Label6_9") && shown_whole("Label1_54") && shown_whole("Label1_15") && !shown_whole("Label6_4"),
                   "at the end rows 6 to 10 show whole, captions too");

        walk.step(QStringLiteral("%1: %2").arg(lang.name, u(lang.print)));
        walk.click(pyramid, u(lang.print));
        const std::vector<Printout> printed = walk.take_printouts();
        // check() returns whether the condition held, and the block below indexes the lists only
        // in that case. Inside the condition the size test comes first for the same reason:
        // printed[0] is read only when there is exactly one printout.
        if (walk.check(printed.size() == 1 && printed[0].ended && printed[0].pictures.size() == 1,
                       "the pyramid prints one picture", QString::number(printed.size()))) {
            const Printout::Picture& pic = printed[0].pictures[0];
            const qd::print::ImageOp& at = pic.placement;
            // Placement and page size are both in points. The hundredth of a point allowed on the
            // right and at the bottom absorbs rounding in the sums; the left and top edges get no
            // such margin.
            walk.check(at.x_pt >= 0 && at.y_pt >= 0 && at.x_pt + at.width_pt <= pic.page.width + 0.01 &&
                           at.y_pt + at.height_pt <= pic.page.height + 0.01,
                       "the picture lies whole on the printable area of the page",
                       QStringLiteral("%1,%2 %3x%4 on %5x%6")
                           .arg(at.x_pt).arg(at.y_pt).arg(at.width_pt).arg(at.height_pt).arg(pic.page.width).arg(pic.page.height));
            const qd::print::RasterImage& im = pic.pixels;
            WALK_REQUIRE(walk, !im.empty(), "the printed picture's pixels are kept");
            // With QD_WALK_SCREENS set to a folder, the printed picture is saved there for a
            // person to look at, one file per language. The QImage wraps the pixel buffer without
            // copying it, so im has to stay alive until save() returns.
            if (const QByteArray dir = qgetenv("QD_WALK_SCREENS"); !dir.isEmpty())
                QImage(reinterpret_cast<const uchar*>(im.pixels.data()), im.width, im.height, im.width * 4, QImage::Format_ARGB32)
                    .save(QString::fromLocal8Bit(dir) + QStringLiteral("/pyramid_sheet-printed-%1.png").arg(lang.name));
            // The picture is the sheet laid out for paper: its whole height.
            walk.check(std::abs(im.height / (im.dots_per_inch / 1440.0) - sheet::print_height) < 30,
                       "the picture holds the sheet's whole height", QStringLiteral("%1 x %2").arg(im.width).arg(im.height));
            // Nothing cut at the picture's edges: its border is blank paper.
            bool edges_white = true;
            // This loop covers the top and bottom rows, the next one the left and right columns.
            // The mask drops the alpha byte, so only the colour has to be white.
            for (int x = 0; x < im.width; ++x)
                for (int y : {0, im.height - 1}) edges_white = edges_white && (im.pixels[std::size_t(y) * im.width + x] & 0xFFFFFF) == 0xFFFFFF;
            for (int y = 0; y < im.height; ++y)
                for (int x : {0, im.width - 1}) edges_white = edges_white && (im.pixels[std::size_t(y) * im.width + x] & 0xFFFFFF) == 0xFFFFFF;
            walk.check(edges_white, "the printed sheet is whole: nothing reaches the picture's edges");
            // On white: no pixel of the window's grey.
            int grey = 0;
            // Each comparison adds 0 or 1, so grey is a count of exact matches. A single pixel of
            // that colour anywhere in the picture fails the check.
            for (std::uint32_t p : im.pixels) grey += (p & 0xFFFFFF) == 0xE9EDF2;
            walk.check(grey == 0, "the sheet prints on white, not on the window's grey", QString::number(grey));
            using qd::predictions::PyramidRect;
            const qd::predictions::PyramidRect box = sheet::advice_box;
            // Rectangles are left, top, width and height in twips from the sheet's top left.
            // Samples inside a label are inset, as with left + 30 and width - 60, to stay clear of
            // its border. pyramid_cell takes the row from 1 and the slot from 0, so (10, 9) is the
            // last slot of row 10.
            const std::pair<PyramidRect, std::uint32_t> spots[] = {
                {{300, 4500, 1500, 600}, 0xFFFFFF},                                   // the sheet's background
                {{box.left + 30, box.top + 30, box.width - 60, 360}, 0x000080},        // the advice box's title band
                {{box.left + 45, box.top + 735, 930, 195}, 0xFFFFC0},                  // "Filtro AND1"
                {qd::predictions::pyramid_cell(10, 9), 0xFFFFFF},                     // the teams of the tenth slot
                {{qd::predictions::pyramid_cell(10, 0).left, 11775 + 3 * 240, sheet::cell_width, 255}, 0xC0FFFF},  // an event
                {{qd::predictions::pyramid_cell(1, 0).left, 285, sheet::cell_width, 255}, 0xFFC0C0},  // a league label
            };
            // The colours must match exactly, which works because sheet_colour returns the flat
            // background and not an average with the text. They are printed as six hex digits
            // padded with zeros, so 0x000080 reads #000080.
            for (const auto& [where, colour] : spots)
                walk.check(sheet_colour(im, where) == colour,
                           QStringLiteral("the printed sheet shows #%1 at %2, %3 twips")
                               .arg(colour, 6, 16, QChar('0')).arg(where.left).arg(where.top),
                           QStringLiteral("#%1").arg(sheet_colour(im, where), 6, 16, QChar('0')));
            // The footer's picture: dark blue, left of the top rows.
            const std::uint32_t footer =
                sheet_colour(im, {sheet::footer.left + 200, sheet::footer.top + 200, 1500, 600});
            // A picture has no single expected colour, so this asks for blue above one and a half
            // times red and below 0xE0. 0x204080 passes, as 128 is more than 48. White fails, as
            // 255 is less than 382, and so does a mid grey, so blank paper can't pass for the
            // footer.
            walk.check((footer & 0xFF) > 3 * ((footer >> 16) & 0xFF) / 2 && (footer & 0xFF) < 0xE0,
                       "the footer prints its picture", QStringLiteral("#%1").arg(footer, 6, 16, QChar('0')));
        }
        // Frame6 was hidden before printing and must be hidden again, while the outline, scroll
        // bar and button must have returned. A sheet left in its paper layout would fail here.
        walk.check(!walk.control(pyramid, "Frame6")->isVisible() && walk.control(pyramid, "Shape4")->isVisible() &&
                       bar->isVisible() && walk.button(pyramid, u(lang.print))->isVisible(),
                   "after printing the screen layout is back: outline, scroll bar and buttons, no footer");
        {
            // A fresh grab is needed, since the earlier image is a copy made before printing. The
            // same spot is read so that the two results can be compared.
            const QImage shown = sheet_frame->grab().toImage();
            walk.check(shown.pixelColor(qd::ui::twips_to_px(600), qd::ui::twips_to_px(4600)) == QColor(216, 238, 254),
                       "the sheet is light blue again");
        }

        walk.step(QStringLiteral("%1: %2").arg(lang.name, u(lang.close)));
        walk.click(pyramid, u(lang.close));
        // The pointer is fetched again after the pyramid closes instead of reusing the earlier
        // one, so the check also proves that the betting window came back to the screen.
        bet = walk.window("frmquadrivo");
        WALK_REQUIRE(walk, bet, "the betting window is back");
        walk.click(bet, u(lang.exit));
        // More than tidiness: the next pass starts from the main menu and expects an empty screen.
        walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

// Football: a system saved and reopened prints its name; after "Nuova
// Ricerca" the new, unsaved system prints none, in the betting window's and
// in the decomposition's printouts. The decomposition's reduction names its
// count beside the count.
void SheetWalks::new_football_system_prints_no_old_name()
{
    Walk walk("football_names");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    // Leaving unsaved work asks first; the walk leaves it.
    walk.allow_messages("La scommessa non è stata salvata. Uscire senza salvare?", qd::ui::vbYes);
    // Both wordings are registered up front because the last part of this walk runs in English.
    walk.allow_messages("The bet has not been saved. Leave without saving?", qd::ui::vbYes);

    // An analysis of a played match day of each demo league, seven events
    // chosen with their odds (two bets: Metz 1 or X), generated.
    struct Pick {
        const char* home;
        // For a match, column 2 is the event "1" and column 3 is "X", as the two Metz picks show.
        int column;
        // Typed into the odds box as text, hence the decimal comma.
        const char* odds;
    };
    // Seven events on six matches. Metz has two outcomes and the other five matches have one each,
    // so the system expands to 2 x 1 x 1 x 1 x 1 x 1 = 2 bets, the figure new_system checks. The
    // English part reuses entries 0, 2 and 3.
    const Pick picks[] = {{"Fc Metz", 2, "1,85"},        {"Fc Metz", 3, "3,40"},        {"As Saint-étien.", 3, "3,10"},
                          {"Sc Freiburg", 4, "2,05"},    {"Bayern München", 2, "1,20"}, {"Bor. Mönchengl.", 2, "1,70"},
                          {"1. Fc Köln", 4, "1,95"}};
    // Takes the chooser already open, whether from the menu or from "Nuova Ricerca", and returns
    // the betting window with its bets generated. It returns null if a window is missing, so
    // callers must test the result before using it.
    const auto new_system = [&](qd::ui::Form* chooser) -> qd::ui::Form* {
        if (!walk.check(chooser, "the analysis chooser opens")) return nullptr;
        walk.click(chooser, "Analisi per giornata");
        walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
        walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
        walk.click(chooser, "CALCOLO");
        qd::ui::Form* bet = walk.window("frmquadrivo");
        if (!walk.check(bet, "the betting window opens")) return nullptr;
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        for (const Pick& p : picks) {
            walk.click_cell(grid, grid_row_of(grid, u(p.home)), p.column);
            QWidget* panel = walk.control(bet, "picquote");
            // A panel that fails to open is recorded and the loop goes on with the next pick. The
            // count of two bets below then fails too, as an event is missing.
            if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) continue;
            walk.type(walk.control(bet, "cmbquota"), p.odds);
            walk.click(panel, "Conferma");
        }
        walk.check_text(bet, "lblscomgen", "2", "the two bets of the seven events");
        walk.click(bet, "Integrali");
        return bet;
    };
    // The betting window's summary printout.
    const auto summary_of = [&](qd::ui::Form* bet) -> QString {
        walk.click(bet, "Tabulato");
        walk.click(bet, "Riepilogo + Sviluppo");
        // The click is limited to the print panel, so a button elsewhere in the window with the
        // same caption can't be hit instead.
        walk.click(walk.control(bet, "pic_stampa"), "Stampa");
        // Two printouts are expected from each call, so each call has to collect its own. Their
        // texts are joined, which lets one search cover both the summary and the development.
        const std::vector<Printout> printed = walk.take_printouts();
        walk.check(printed.size() == 2, "the summary and the development print", QString::number(printed.size()));
        QString text;
        for (const Printout& p : printed) text += p.text() + "\n";
        return text;
    };

    walk.step("a system saved as terni7");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* bet = new_system(walk.window("Form_scelta_camp"));
    WALK_REQUIRE(walk, bet, "a first system is built");
    walk.click(bet, "Salva Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens to save");
    walk.type(walk.control(systems, "txtsistema"), "terni7");
    walk.click(systems, "Salva Scommessa");
    walk.check(fs::exists(walk.folder() / "sistemi" / "terni7nus.dat"), "the system is written in sistemi");
    walk.click(walk.window("frmquadrivo"), "Esci");

    walk.step("File > Apri Scommessa: terni7");
    walk.menu("File > Apri Scommessa");
    systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens");
    walk.click_item(systems->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(systems, "Apri");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the saved system opens in the betting window");
    walk.check_contains(walk.main().windowTitle(), "terni7", "the main window names the reopened system");
    // This is the control for the rest of the walk: it proves that a name does get printed when
    // there is one. Without it, the later checks that "terni7" is absent would pass even if names
    // were never printed.
    walk.check_contains(summary_of(bet), "Sistema: terni7", "the reopened system prints its name");

    walk.step("Nuova Ricerca: a new system");
    walk.click(bet, "Nuova Ricerca");
    // The same picks are entered again, so the name is what should differ between this printout
    // and the previous one.
    bet = new_system(walk.window("Form_scelta_camp"));
    WALK_REQUIRE(walk, bet, "a new system is built after the new search");
    walk.check(!walk.main().windowTitle().contains("terni7"), "the main window names no system", walk.main().windowTitle());
    {
        const QString printed = summary_of(bet);
        // Looks for the label "Sistema:" as well as the old name, so a label printed with nothing
        // after it fails too.
        walk.check(!printed.contains("terni7") && !printed.contains("Sistema:"), "the new system prints no name",
                   printed.split('\n').filter("terni7").join(" / "));
    }

    walk.step("Scomposizione of the new system");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.click_cell(grid, grid_row_of(grid, "Fc Metz"), 3);  // the draw taken out: one event a match
    // "Annulla" in the odds panel removes the event of the clicked cell. Six events on six matches
    // remain.
    walk.click(walk.control(bet, "picquote"), "Annulla");
    walk.click(bet, "Scomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition window opens");
    walk.click(scomp, "Check1_1");
    walk.click(scomp, "Check1_3");
    // Check1_1 picks the trebles and Check1_3 the fives. Six events give 20 groups of three and 6
    // groups of five, 26 bets in all.
    walk.check_text(scomp, "lblscomgen", "26", "the twenty trebles and six fives of six events");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo Scommesse");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    {
        const std::vector<Printout> printed = walk.take_printouts();
        if (walk.check(printed.size() == 1, "the decomposition's summary prints", QString::number(printed.size()))) {
            // The list is searched for a whole line, so a title followed by a colon and a name
            // doesn't match.
            walk.check(printed[0].lines().contains("SISTEMA SCOMMESSE"), "the summary's title names no system",
                       printed[0].lines_with("SISTEMA").join(" / "));
            walk.check(!printed[0].text().contains("terni7"), "the old name is printed nowhere");
        }
    }

    walk.step("Riduzione: the count's caption beside the count");
    auto* guarantee = qobject_cast<QComboBox*>(walk.control(scomp, "Combo1"));
    WALK_REQUIRE(walk, guarantee && guarantee->count() > 1, "a reduction is offered");
    // One treble right when five of the six events come: two trebles do.
    walk.choose(guarantee, " 1 [3 ] con 5 Risultati su 6");
    walk.click(scomp, "Riduzione");
    walk.check_text(scomp, "Label8_0", "Scommesse Ridotte N.", "the count's caption");
    const QString reduced = walk.text(scomp, "lblridotte_12");
    // The offered guarantees are gathered for the failure message alone. They show whether a wrong
    // count came from the reduction or from an unexpected list.
    QStringList offered;
    for (int i = 0; i < guarantee->count(); ++i) offered << guarantee->itemText(i);
    // Two trebles are enough because six events split into two groups of three with no event in
    // common. If one event misses, it spoils one group and the other stays right. A single treble
    // fails when the missed event is its own.
    walk.check(reduced == "2", "the reduction keeps two trebles", reduced + " of " + offered.join(" / "));
    // The same label showed 26 before the reduction. It must now follow the reduced count, which
    // is what the new caption names.
    walk.check_text(scomp, "lblscomgen", reduced, "the count shows the reduced bets");
    {
        QWidget* caption = walk.control(scomp, "Label8_0");
        QWidget* count = walk.control(scomp, "lblscomgen");
        QWidget* total = walk.control(scomp, "lblint_12");
        // The three labels may sit in different frames, so their positions are mapped to the
        // window before they are compared.
        const QRect c(caption->mapTo(scomp, QPoint(0, 0)), caption->size());
        const QRect n(count->mapTo(scomp, QPoint(0, 0)), count->size());
        const QRect t(total->mapTo(scomp, QPoint(0, 0)), total->size());
        // In front means centres within 3 pixels vertically, no overlap and a gap under 80 pixels.
        // QRect::right() is left + width - 1, so a caption at x 100 and 90 wide ends at 189, and a
        // count at x 200 leaves a gap of 11.
        walk.check(std::abs(c.center().y() - n.center().y()) <= 3 && c.right() < n.left() && n.left() - c.right() < 80,
                   "the caption stands right in front of the count it names",
                   QStringLiteral("caption %1,%2 %3x%4; count %5,%6").arg(c.x()).arg(c.y()).arg(c.width()).arg(c.height()).arg(n.x()).arg(n.y()));
        // The reverse of the test above for the integral total: it is enough that the two are on
        // different lines or that the caption doesn't end before the total begins.
        walk.check(std::abs(c.center().y() - t.center().y()) > 3 || c.right() >= t.left(),
                   "the caption does not stand beside the integral total");
    }

    walk.step("Esci");
    walk.click(scomp, "Esci");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window is back");
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));

    // In English the best-odds development speaks English.
    walk.step("File > Lingua > Inglese; the decomposition in English");
    // The switch still uses the Italian path; from the next line on, menus and captions are the
    // English ones.
    walk.menu("File > Lingua > Inglese");
    walk.menu("Betting Management > Football");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Analysis by match day");
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
    walk.click(chooser, "CALCULATE");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens");
    grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    // Entry 1 is skipped because it is the second outcome of Metz. The three events chosen are on
    // three different matches.
    for (int i : {0, 2, 3}) {
        walk.click_cell(grid, grid_row_of(grid, u(picks[i].home)), picks[i].column);
        walk.type(walk.control(bet, "cmbquota"), picks[i].odds);
        walk.click(walk.control(bet, "picquote"), "Confirm");
    }
    walk.click(bet, "Decomposition");
    scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition window opens");
    // Found by object name and not by caption, because the caption is what is being checked.
    auto* sve = qobject_cast<QAbstractButton*>(walk.control(scomp, "Command5"));
    WALK_REQUIRE(walk, sve, "the decomposition has its best-odds button");
    walk.picture("decomposition");
    walk.check_equal(sve->text(), "Best Odds", "the best-odds button's caption");
    // Besides the English opening, the tooltip may contain neither "SVE" nor "scommessa", so a
    // text translated only in part fails.
    walk.check(sve->toolTip().startsWith("Best Odds:") && !sve->toolTip().contains("SVE") &&
                   !sve->toolTip().contains("scommessa"),
               "its explanation in English", sve->toolTip());
    walk.click(scomp, "Exit");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window is back");
    walk.click(bet, "Exit");
    WALK_FINISH(walk);
}

// Formula 1: a decomposition saved and reopened prints its name; a new
// system after it prints none. In English the decomposition's link printout
// and the championship creation window speak English.
void SheetWalks::new_formula1_system_prints_no_old_name_and_english_texts()
{
    Walk walk("formula1_names");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.allow_messages("La scommessa non è stata salvata. Uscire senza salvare?", qd::ui::vbYes);
    walk.allow_messages("The bet has not been saved", qd::ui::vbYes);

    struct F1Pick {
        const char* driver;
        int column;  // 5 Classificato, 7 Vincente GP
        const char* code;
        const char* odds;
    };
    // The picks cover three drivers, one to win and two to be classified. The link built later in
    // English joins the Vettel and Alonso events and leaves Hamilton out.
    const F1Pick picks[] = {{"Vettel", 7, "1001", "2,50"}, {"Hamilton", 5, "1002", "1,20"}, {"Alonso", 5, "1003", "1,30"}};
    // The race picker's first championship, its ticked grand prix analysed,
    // three events chosen and handed to the decomposition.
    const auto decomposition = [&](const QString& menu, const QString& confirm) -> qd::ui::Form* {
        qd::ui::Form* bet = qd::walks::formula1_grid(walk, menu);
        if (!bet) return nullptr;
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
        for (const F1Pick& p : picks) {
            walk.click_cell(grid, grid_row_of(grid, p.driver, 3), p.column);
            QWidget* panel = walk.control(bet, "picquote2");
            if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) continue;
            walk.type(walk.control(panel, "cmbevento2"), p.code);
            walk.type(walk.control(panel, "cmbquota2"), p.odds);
            walk.click(panel, confirm);
        }
        walk.click(bet, "Cmdscomposizione");
        qd::ui::Form* scomp = walk.window("form_f1L");
        walk.check(scomp, "the Formula 1 decomposition opens");
        return scomp;
    };
    // Reaches its controls by object name, so the same steps work in Italian and in English. When
    // nothing was printed it returns an empty Printout, and the caller's search for an expected
    // line then fails without reading past the list.
    const auto summary_of = [&](qd::ui::Form* scomp) -> Printout {
        walk.click(scomp, "Command1");
        walk.click(walk.control(scomp, "pic_stampa"), "Option1_0");
        walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
        const std::vector<Printout> printed = walk.take_printouts();
        walk.check(printed.size() == 1, "the summary prints", QString::number(printed.size()));
        return printed.empty() ? Printout{} : printed[0];
    };

    walk.step("a decomposition saved as gp7");
    qd::ui::Form* scomp = decomposition("Gestione Scommesse > Formula 1 e Motomondiale", "Conferma");
    WALK_REQUIRE(walk, scomp, "a first decomposition is built");
    walk.click(scomp, "Salva Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens to save");
    walk.type(walk.control(systems, "txtsistema"), "gp7");
    walk.click(systems, "Salva Scommessa");
    walk.check(fs::exists(walk.folder() / "sistemi" / "gp7scf.dat"), "the decomposition is written in sistemi");
    // The decomposition was opened from the grid window, which is still there behind it, so both
    // have to be closed, the decomposition first.
    walk.click(walk.window("form_f1L"), "Esci");
    walk.click(walk.window("Form_f1g"), "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));

    walk.step("File > Apri Scommessa: gp7");
    walk.menu("File > Apri Scommessa");
    systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens");
    walk.click_item(systems->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(systems, "Apri");
    scomp = walk.window("form_f1L");
    WALK_REQUIRE(walk, scomp, "the saved decomposition opens");
    // As in the football walk, this proves that a saved name is printed, which gives the later
    // check for its absence a meaning.
    walk.check_contains(summary_of(scomp).text(), "SISTEMA SCOMMESSE: gp7", "the reopened decomposition prints its name");
    // Opened from a file, the decomposition has no grid window behind it, so one "Esci" must leave
    // the screen empty.
    walk.click(scomp, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));

    walk.step("a new Formula 1 system, decomposed");
    scomp = decomposition("Gestione Scommesse > Formula 1 e Motomondiale", "Conferma");
    WALK_REQUIRE(walk, scomp, "a new decomposition is built");
    walk.picture("decomposition");
    {
        const Printout summary = summary_of(scomp);
        // Both halves are needed: the title line must be present without a name, and "gp7" must
        // not turn up elsewhere in the printout. An empty printout fails the first half.
        walk.check(summary.lines().contains("SISTEMA SCOMMESSE") && !summary.text().contains("gp7"),
                   "the new decomposition prints no name", summary.lines_with("SISTEMA").join(" / "));
    }
    walk.click(scomp, "Esci");
    walk.click(walk.window("Form_f1g"), "Esci");

    walk.step("File > Lingua > Inglese; a decomposition with a link, printed");
    walk.menu("File > Lingua > Inglese");
    scomp = decomposition("Betting Management > Formula 1 and MotoGP", "Confirm");
    WALK_REQUIRE(walk, scomp, "the decomposition opens in English");
    walk.click(scomp, "cmdfiltro");
    qd::ui::Form* links = walk.window("Form_f1h");
    WALK_REQUIRE(walk, links, "the Formula 1 link editor opens");
    // Alonso classified and Vettel winning: not both (rows sorted by driver).
    walk.choose(walk.control(links, "cmbtipo_0"), "Classified");
    walk.choose(walk.control(links, "cmbtipo_2"), "GP Winner");
    walk.click_on(walk.control(links, "lblammessi_0"), "neither admitted");
    // The link has two events, so 0, 1 or 2 of them can come true. Admitting 0 and 1 rules out
    // both together, and the printout must then read "Admitted: 0,1".
    walk.click_on(walk.control(links, "lblammessi_1"), "one admitted");
    walk.click(links, "cmdandlik_2");
    // Names are looked up in the window passed in, so this is the link editor's Command1 and not
    // the button of the same name that summary_of clicks in the decomposition.
    walk.click(links, "Command1");
    scomp = walk.window("form_f1L");
    WALK_REQUIRE(walk, scomp, "the decomposition window is back");
    walk.picture("filtered");
    {
        const Printout summary = summary_of(scomp);
        const QString text = summary.text();
        walk.check_contains(text, "--------------- And/Link Panels ---------------", "the link section's title in English");
        walk.check_contains(text, "Admitted: 0,1", "the admitted hits in English");
        // The line break is part of the search because the line about admitted panels contains
        // "Link no. 1" as well. Only the title has the text at the end of a line.
        walk.check_contains(text, "Link no. 1\n", "the link's title in English");
        walk.check_contains(text, "AND panels admitted for Link no. 1 from 1 to 1", "the admitted panels in English");
        // Finding the English texts doesn't prove that the Italian ones are gone, so the known
        // Italian words are searched for too. The spaces around "da 1 a" keep it from matching
        // inside other words.
        for (const char* italian : {"Quadri And/Link", "Ammessi", "Quadri AND ammessi", " da 1 a ", "Link n.", "Piloti"})
            walk.check(!text.contains(QString::fromUtf8(italian)), QStringLiteral("no \"%1\" left in the English printout").arg(italian),
                       summary.lines_with(QString::fromUtf8(italian)).join(" / "));
    }
    // Closed by object name, since the button's caption is no longer "Esci" in English.
    walk.click(scomp, "cmdesci");
    walk.click(walk.window("Form_f1g"), "cmdesci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));

    walk.step("Archives > Formula 1 and MotoGP Archives > Create New Championship");
    walk.menu("Archives > Formula 1 and MotoGP Archives");
    qd::ui::Form* archive = walk.window("Form_f1");
    WALK_REQUIRE(walk, archive, "the Formula 1 archive window opens");
    walk.click(archive, "cmdnuovacomp");
    qd::ui::Form* creation = walk.window("Form_f1a");
    WALK_REQUIRE(walk, creation, "the championship creation window opens");
    auto* names = qobject_cast<QComboBox*>(walk.control(creation, "Combo2"));
    WALK_REQUIRE(walk, names && names->count() > 0, "the championships are listed");
    // The help text is compared with the entry as read from the list, so the two can't drift
    // apart. Trimming removes padding that would otherwise break the quoted match below.
    const QString other = names->itemText(names->count() - 1).trimmed();
    walk.check_equal(other, "Other . . .", "the list's last entry");
    const QString help = walk.text(creation, "Label3");
    // The entry must appear in the help between quotation marks, exactly as the list spells it,
    // and "ALTRO" must not appear.
    walk.check(help.contains("\"" + other + "\"") && !help.contains("ALTRO"), "the help names the entry as the list shows it", help);
    WALK_FINISH(walk);
}

// Supplies main() with the application object the widgets need and runs the slots. The moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(SheetWalks)
#include "sheet_walk_test.moc"
