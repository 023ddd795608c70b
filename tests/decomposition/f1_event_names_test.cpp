// The four Formula 1 events as every viewer and printout of the two Formula 1
// windows (the betting window and its decomposition) names them, in either
// language: the event's name whole where a window names events (a bet keeps
// only 15 characters of "Non Classificato", never shown so), the short name
// where a printout prints short ones, in the interface language. Reached as
// the user reaches them: the grid's cells priced, "Integrali",
// "Scomposizione", "Filtro And/Link", "Video", "Tabulato" and "Stampa".
#include <QRadioButton>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>

#include "betting/link_conditions.h"
#include "betting/ui/link_editor_window.h"
#include "platform/print/layout_check.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/betting/f1_betting_window_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/support/program_language.h"

using qd::betting::ui::Form_f1g;
using qd::betting::ui::LinkEditorWindow;
using qd::decomposition::ui::form_f1L;

namespace {

enum class Place {
    BettingViewer,
    BettingSummary,
    BettingDevelopment,
    BettingLinks,
    DecompositionViewer,
    DecompositionSummary,
    DecompositionDevelopment,
    DecompositionLinks,
};

// The events of codes 4..7 as a place names them.
using Names = std::array<const char*, 4>;
constexpr Names kWhole = {"Classificato", "Non Classificato", "Vincente GP", "Pole Position"};
constexpr Names kWholeEnglish = {"Classified", "Not Classified", "GP Winner", "Pole Position"};
constexpr Names kShort = {"Class.", "Non Class.", "Vincente GP", "Pole Posit."};
constexpr Names kShortEnglish = {"Class.", "Not Class.", "GP Winner", "Pole Posit."};
// The link page of the decomposition gives the Italian name no room.
constexpr Names kLinkBoxes = {"Classificato", "Non Classif.", "Vincente GP", "Pole Position"};

// Four drivers, each priced on one of the four events (grid columns 5..8).
std::vector<qd::test::F1Pick> one_event_each() {
    return {{"Alonso", "1,20", 21, 5}, {"Button", "3,00", 22, 6}, {"Massa", "5,00", 23, 7}, {"Vettel", "2,50", 24, 8}};
}

void choose(qd::ui::ComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// In the link editor the windows open: every driver's first event in one
// panel, three or four hits admitted, applied. What went wrong, empty when nothing did.
QString link_every_event() {
    auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form("Form_f1h"));
    if (!e || !e->isVisible()) {
        QStringList open;
        for (qd::ui::Form* f : qd::ui::Forms()) open << f->objectName() + (f->isVisible() ? "+" : "-");
        return "the link editor is not open: " + open.join(", ");
    }
    for (int r = 0; r < 4; ++r) {
        qd::ui::ComboBox* line = e->cmbtipo[static_cast<std::size_t>(r)];
        if (line->count() < 2) return QString("line %1 lists %2 items").arg(r + 1).arg(line->count());
        choose(line, 1);
    }
    QTest::mouseClick(e->lblammessi[3], Qt::RightButton);
    QTest::mouseClick(e->lblammessi[4], Qt::RightButton);
    QTest::mouseClick(e->cmdandlik[2], Qt::LeftButton);
    if (!e->Command1->isEnabled()) return "the panel was not confirmed: " + e->Label2->text();
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    if (!QTest::qWaitFor([] { return !mod_dichiarazioni::is_form_loaded("Form_f1h"); }))
        return "the link editor stays open";
    return {};
}

// "Stampa" of a print panel with option `option` (0 the summary, 2 the
// development): the texts printed, each in its cell (no text over another
// or across a rule: a layout fault is added as a text of its own).
QStringList printed(QPushButton* open_panel, QRadioButton* option, QPushButton* print) {
    auto* rec = new qd::print::RecordingSurface;
    qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
    QTest::mouseClick(open_panel, Qt::LeftButton);
    option->click();
    QTest::mouseClick(print, Qt::LeftButton);
    QStringList texts;
    for (const auto& op : rec->texts()) texts << QString::fromStdString(op.text);
    for (const auto& fault : qd::print::layout_faults(*rec))
        texts << "layout fault: " + QString::fromStdString(qd::print::describe(fault));
    return texts;
}

QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }

}  // namespace

class F1EventNamesTest : public QObject, qd::test::F1BettingWindowFixture {
    Q_OBJECT

    // The program folder with its translations, the main window, and the
    // interface language chosen with its menu File > Lingua: empty when the
    // program then speaks it.
    QString start_in(bool english) {
        start([] {
            qd::decomposition::ui::register_form_f1L();
            qd::betting::ui::register_link_editors();
            qd::betting::ui::register_f1_decomposition_link_editor();
        });
        return qd::test::switch_language(*main_, english ? "inglese" : "italiano", QD_LANG_MDB);
    }

private slots:
    void cleanup() {
        stop();
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
        mod_var::current_language = "italiano";
    }

    void every_viewer_and_printout_names_the_events_in_the_users_language_data() {
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("english");
        const std::pair<const char*, Place> places[] = {
            {"betting viewer", Place::BettingViewer},
            {"betting summary", Place::BettingSummary},
            {"betting development", Place::BettingDevelopment},
            {"betting link conditions", Place::BettingLinks},
            {"decomposition viewer", Place::DecompositionViewer},
            {"decomposition summary", Place::DecompositionSummary},
            {"decomposition development", Place::DecompositionDevelopment},
            {"decomposition link conditions", Place::DecompositionLinks},
        };
        for (const auto& [name, place] : places)
            for (bool english : {false, true})
                QTest::newRow(qPrintable(QString("%1, %2").arg(name, english ? "English" : "Italian")))
                    << static_cast<int>(place) << english;
    }
    void every_viewer_and_printout_names_the_events_in_the_users_language() {
        QFETCH(int, place);
        QFETCH(bool, english);
        const auto where = static_cast<Place>(place);
        QCOMPARE(start_in(english), QString());
        std::vector<qd::test::F1Pick> picks = one_event_each();
        // A filter has bets to choose from: Alonso's win priced as well.
        if (where == Place::BettingLinks) picks.push_back({"Alonso", "4,00", std::nullopt, 7});
        std::vector<std::string> drivers;
        for (const auto& p : one_event_each()) drivers.push_back(p.driver);
        qd::test::archive_f1_championship(folder_, drivers);
        Form_f1g* w = qd::test::open_f1_betting(*main_);
        QVERIFY(w);
        QVERIFY(qd::test::price_f1_picks(*w, picks));
        QCOMPARE(w->lbleventisel->text(), QString::number(picks.size()));

        Names expected = english ? kWholeEnglish : kWhole;
        QStringList shown;  // the viewer's event cells, or every text printed
        bool viewer = false;
        switch (where) {
        case Place::BettingViewer:
        case Place::BettingSummary:
        case Place::BettingDevelopment:
        case Place::BettingLinks: {
            QTest::mouseClick(button(w, "Command12"), Qt::LeftButton);  // "Integrali"
            QCOMPARE(w->lblscomgen->text(), QString::number(picks.size() - 3));
            if (where == Place::BettingViewer) {
                QTest::mouseClick(button(w, "cmdvideo"), Qt::LeftButton);
                QVERIFY(w->pic_video->isVisible());
                for (QLabel* cell : w->lblevento) shown << cell->text();
                viewer = true;
                break;
            }
            if (where == Place::BettingLinks) {
                QTest::mouseClick(button(w, "Command8"), Qt::LeftButton);  // "Filtro And/Link"
                QCOMPARE(link_every_event(), QString());
                QCOMPARE(w->lblscomgen->text(), QString("2"));
            }
            if (where != Place::BettingLinks) expected = english ? kShortEnglish : kShort;
            const bool development = where == Place::BettingDevelopment;
            shown = printed(button(w, "cmdtabulato"), w->Option1[development ? 2 : 0], w->findChild<QPushButton*>("cmdstampa"));
            break;
        }
        default: {
            QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
            auto* f = qobject_cast<form_f1L*>(qd::ui::find_form("form_f1L"));
            QVERIFY(f);
            QCOMPARE(f->lblint[2]->text(), QString("1"));  // the group of four: one bet
            if (where == Place::DecompositionViewer) {
                QTest::mouseClick(f->cmdsviluppo[0], Qt::LeftButton);
                QTest::mouseClick(f->cmdtipovis[2], Qt::LeftButton);
                QVERIFY(f->pctvisualizzazione->isVisible());
                for (QLabel* cell : f->lblevento)
                    if (cell) shown << cell->text();
                viewer = true;
                break;
            }
            if (where == Place::DecompositionLinks) {
                QTest::mouseClick(f->cmdfiltro, Qt::LeftButton);
                QCOMPARE(link_every_event(), QString());
                QTRY_COMPARE(f->lblfiltrate[2]->text(), QString("1"));
                if (!english) expected = kLinkBoxes;
            }
            const bool development = where == Place::DecompositionDevelopment;
            shown = printed(f->Command1, f->Option1[development ? 2 : 0], f->cmdstampa);
            break;
        }
        }

        // Each of the four events named as the place names it ...
        for (const char* name : expected)
            QVERIFY2(shown.contains(QString::fromUtf8(name)), qPrintable(QString("%1 not in: %2").arg(name, shown.join(" | "))));
        // ... and no event's name shown cut (a leading part of a name, in
        // either language, that is not the name the place gives).
        for (const Names& names : {kWhole, kWholeEnglish})
            for (const char* name : names)
                for (const QString& text : shown)
                    if (text.size() >= 4 && text != QString::fromUtf8(name) && QString::fromUtf8(name).startsWith(text))
                        QVERIFY2(std::find_if(expected.begin(), expected.end(), [&](const char* e) { return text == e; }) !=
                                     expected.end(),
                                 qPrintable(QString("\"%1\" shown for \"%2\"").arg(text, name)));
        QVERIFY2(shown.filter("layout fault: ").isEmpty(), qPrintable(shown.filter("layout fault: ").join("\n")));
        // The viewer shows the bet's four events and fillers only.
        if (viewer) {
            std::set<QString> events;
            for (const QString& text : shown)
                if (!text.startsWith(". . .") && !text.isEmpty()) events.insert(text);
            QCOMPARE(static_cast<int>(events.size()), 4);
        }
    }
};

QTEST_MAIN(F1EventNamesTest)
#include "f1_event_names_test.moc"
