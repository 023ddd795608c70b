#pragma once
// The program as the decomposition window's road tests run it: a program
// folder of its own holding a real league season archived and its lists,
// answered message boxes, the main window shown; a system saved, every
// window left and the system opened again as a user does it; the steps the
// road tests share on a window (a list's entry chosen, group boxes ticked,
// a link through the link editor, a printout); and the readers of a
// printed summary.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>

#include <algorithm>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "betting/ui/link_editor_window.h"
#include "decomposition/bet_records.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "systems/ui/frmapri.h"
#include "tests/analysis/search_fixture.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"

namespace qd::test {

class FootballProgram {
public:
    // The 2021-22 Serie A of the shared test data, as the archive stores it
    // (`stored`) or as read, and the windows the test drives registered by
    // `register_windows` (when given); false when the data is missing (the
    // caller skips).
    [[nodiscard]] bool load_season(void (*register_windows)() = nullptr, bool stored = true) {
        const auto it1 = shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) return false;
        season = stored ? as_stored(load_football_season(it1)) : load_football_season(it1);
        if (register_windows) register_windows();
        return true;
    }
    static constexpr const char* kSeasonMissing = "shared test data missing: ../shared/data/openfootball";

    // The program started in `language` as it starts: the program folder's
    // `lang` read by the start's language step before the main window loads.
    // `lang_mdb`: the translations copied into the program folder (none: the
    // texts stay Italian, so English needs them). Empty when the main window
    // then speaks the language asked; otherwise what is wrong (a test checks
    // it: a road "in English" run in Italian covers nothing).
    [[nodiscard]] QString open(const FootballSeason& season, const std::string& language = "italiano",
                               const std::filesystem::path& lang_mdb = {}) {
        dir = std::make_unique<TempDir>();
        std::filesystem::create_directories(dir->path() / "sistemi");
        if (!lang_mdb.empty()) std::filesystem::copy_file(lang_mdb, dir->path() / "lang.mdb");
        mod_var::systems_folder = dir->str() + "/sistemi/";
        mod_var::archive_folder = dir->str() + "/";
        const QString started = start_in_language(dir->str(), language);
        services = std::make_shared<ui::ScriptedUiServices>();
        scope_ = std::make_unique<ui::ScopedServices>(services);
        mod_var::reset_system_conditions();
        archive_league(dir->str(), "A", "2021/2022", season);
        rebuild_lists(dir->str());
        show_main();
        return started.isEmpty() ? language_shown(*main, language) : started;
    }
    // The same over the season loaded.
    [[nodiscard]] QString open(const std::string& language = "italiano", const std::filesystem::path& lang_mdb = {}) {
        return open(season, language, lang_mdb);
    }
    void close() {
        for (ui::Form* f : std::vector<ui::Form*>(ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main;
        main = nullptr;
        mod_var::reset_system_conditions();
        scope_.reset();
        dir.reset();
    }

    // The main window closed and opened afresh over the same program folder.
    void restart() {
        for (ui::Form* f : std::vector<ui::Form*>(ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main;
        mod_var::reset_system_conditions();
        show_main();
    }

    // The texts of the message boxes shown since the calls were last cleared.
    QStringList messages() const {
        QStringList out;
        for (const auto& c : services->calls_of("message_box")) out << c.text;
        return out;
    }

    // "Salva Scommessa" of a system window (`salva`), the name typed in the
    // systems manager, its "Salva Scommessa": the manager closes.
    static void save_system(QAbstractButton* salva, const char* name) {
        QVERIFY2(salva && salva->isVisible() && salva->isEnabled(), salva ? qPrintable(salva->objectName()) : "no button");
        QTest::mouseClick(salva, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* manager = qobject_cast<systems::ui::frmapri*>(ui::find_form("frmapri"));
        QVERIFY(manager);
        QTest::keyClicks(manager->txtsistema, name);
        QTest::mouseClick(manager->Command4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ui::find_form("frmapri"));
    }

    // Which questions may come while every window is left.
    enum class Questions {
        None,        // none at all
        FromOthers,  // none from the first window; each other one's answered "leave"
        Any,         // the first one's answered as the caller queued them, the others' "leave"
    };
    // The window left by its "Esci" (`esci`), then the window in front by
    // its own ("Esci", or the race chooser's "Command4") until no window is
    // left and the main menus are back.
    void leave_every_window(QAbstractButton* esci, Questions questions) {
        QVERIFY2(esci && esci->isVisible() && esci->isEnabled(), esci ? qPrintable(esci->objectName()) : "no button");
        QTest::mouseClick(esci, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (questions != Questions::Any) QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        services->message_answers.clear();
        services->calls.clear();
        const QStringList asked = leave_shown_windows();
        if (questions == Questions::None) QVERIFY2(asked.isEmpty(), qPrintable(asked.join(" / ")));
        QVERIFY(main->main_menus_enabled());
    }

    // Every window shown left by its own way out, the front one first
    // ("Esci", the race chooser's "Command4", the systems manager's
    // "Chiudi"), a question answered "leave", until none is shown. The texts
    // of the boxes shown meanwhile; the calls are cleared.
    QStringList leave_shown_windows() {
        const qsizetype before = messages().size();
        for (int guard = 0; guard < 8 && !ui::Forms().empty(); ++guard) {
            ui::Form* front = nullptr;
            for (ui::Form* f : ui::Forms())
                if (f->isVisible()) front = f;
            if (!front) break;
            auto* out = front->findChild<QAbstractButton*>("cmdesci");
            if (!out) out = front->findChild<QAbstractButton*>(front->objectName() == "frmapri" ? "Command2" : "Command4");
            if (!out) break;
            services->message_answers.push_back(ui::vbYes);
            QTest::mouseClick(out, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            services->message_answers.clear();
        }
        const QStringList asked = messages().mid(before);
        services->calls.clear();
        return asked;
    }

    // File > Apri Scommessa, the system listed with this Tag chosen in the
    // list, "Apri".
    void open_saved_system(const QString& tag) {
        QVERIFY(main->mnuapri->isEnabled());
        main->mnuapri->trigger();
        auto* manager = qobject_cast<systems::ui::frmapri*>(ui::find_form("frmapri"));
        QVERIFY(manager && manager->isVisible());
        int index = 0;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == tag) index = i;
        QVERIFY2(index > 0, qPrintable(tag));
        ui::ListItem* item = manager->ListView1->ListItems(index);
        const QRect r = manager->ListView1->visualItemRect(item);
        QTest::mouseClick(manager->ListView1->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
        QCOMPARE(manager->ListView1->SelectedItem(), item);
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every window left from `esci`, the main window restarted when asked,
    // the system listed with `tag` opened again: the window named `window`
    // it opened in, shown with no message (nullptr, the test failed, when
    // any step went otherwise).
    template <class W>
    W* reopen(QAbstractButton* esci, Questions questions, const QString& tag, const char* window, bool restarted = false) {
        ui::Form* reopened = nullptr;
        reopen_form(esci, questions, tag, window, restarted, reopened);
        if (QTest::currentTestFailed()) return nullptr;
        W* w = qobject_cast<W*>(reopened);
        if (!w) QTest::qFail(window, __FILE__, __LINE__);
        return w;
    }
    // The same after the system is saved as `name` by "Salva Scommessa" (`salva`).
    template <class W>
    W* save_leave_reopen(QAbstractButton* salva, const char* name, QAbstractButton* esci, Questions questions,
                         const QString& tag, const char* window) {
        save_system(salva, name);
        return QTest::currentTestFailed() ? nullptr : reopen<W>(esci, questions, tag, window);
    }

    std::unique_ptr<TempDir> dir;
    std::shared_ptr<ui::ScriptedUiServices> services;
    MDIForm1* main = nullptr;
    FootballSeason season;

private:
    // The main window loaded and shown over the program folder.
    void show_main() {
        main = new MDIForm1();
        main->load();
        main->resize(1500, 1000);
        main->show();
        mod_var::archive_folder = dir->str() + "/";
        mod_var::systems_folder = dir->str() + "/sistemi/";
    }

    void reopen_form(QAbstractButton* esci, Questions questions, const QString& tag, const char* window, bool restarted,
                     ui::Form*& reopened) {
        leave_every_window(esci, questions);
        if (QTest::currentTestFailed()) return;
        if (restarted) restart();
        open_saved_system(tag);
        if (QTest::currentTestFailed()) return;
        ui::Form* r = ui::find_form(window);
        QVERIFY2(r && r->isVisible(), qPrintable(messages().join(" / ")));
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        reopened = r;
    }

    std::unique_ptr<ui::ScopedServices> scope_;
};

// A click on a button shown and enabled (the test fails otherwise).
inline void click(QAbstractButton* b) {
    QVERIFY2(b && b->isVisible() && b->isEnabled(), b ? qPrintable(b->objectName()) : "no button");
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The lines of `shown` that differ from `expected`, line by line, for a
// failure message.
inline QString differences(const QStringList& expected, const QStringList& shown) {
    QStringList out;
    for (qsizetype i = 0; i < std::max(expected.size(), shown.size()); ++i) {
        const QString x = i < expected.size() ? expected[i] : "(none)", y = i < shown.size() ? shown[i] : "(none)";
        if (x != y) out << QString("  expected %1\n  shown    %2").arg(x, y);
    }
    return out.join("\n");
}

// An Italian text as the program shows it in the language in force.
inline QString tr_it(const char* italian) { return QString::fromStdString(mod_var::translate_text(italian)); }

// A caption without its access key.
inline QString plain(QString caption) { return caption.remove('&').trimmed(); }

// The button of `window` shown with this caption.
inline QAbstractButton* button(QWidget* window, const QString& caption) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && plain(b->text()) == caption) return b;
    return nullptr;
}

// The entry of a list that reads `text` chosen as a user picks it: the list
// opened, the entry clicked.
inline bool choose(QComboBox* list, const QString& text) {
    const int i = list->findText(text);
    if (i < 0 || !list->isVisible() || !list->isEnabled()) return false;
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex ix = view->model()->index(i, list->modelColumn(), view->rootIndex());
    view->scrollTo(ix);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(ix).center());
    // A long list (the bonus's 0,00 to 119,00) taken by the keys as a user
    // moves through it: the entry made current, Enter.
    if (view->isVisible() && list->currentIndex() != i) {
        view->setCurrentIndex(ix);
        QTest::keyClick(view, Qt::Key_Return);
    }
    if (view->isVisible()) list->hidePopup();
    QCoreApplication::processEvents();
    return list->currentText() == text;
}

// The group boxes of a decomposition window ticked for `groups` only, box by
// box (a box that cannot be pressed is left).
template <class W>
void tick(W* w, const std::vector<int>& groups) {
    for (std::size_t g = 0; g < w->Check1.size(); ++g) {
        QCheckBox* box = w->Check1[g];
        const bool want = std::find(groups.begin(), groups.end(), static_cast<int>(g)) != groups.end();
        if (box->isEnabled() && box->isChecked() != want) QTest::mouseClick(box, Qt::LeftButton);
    }
}

// "Filtro AND/LINK" of a decomposition window: one link holding when exactly
// one of the first and fourth events (football) or of the events of the
// first two drivers (Formula 1) is in a bet, confirmed and applied.
inline bool one_link(QWidget* window, bool f1) {
    QAbstractButton* open = window->findChild<QAbstractButton*>("cmdfiltro");
    if (!open) return false;
    QTest::mouseClick(open, Qt::LeftButton);
    ui::Form* editor = ui::find_form(f1 ? "Form_f1h" : "form_ANDLINK");
    if (!editor || !editor->isVisible()) return false;
    if (f1) {
        for (const char* line : {"cmbtipo_0", "cmbtipo_1"}) {
            // The line's list offers the event chosen for its driver.
            auto* list = editor->findChild<QComboBox*>(line);
            if (!list || list->count() < 2 || !choose(list, list->itemText(1))) return false;
        }
    } else {
        for (const char* line : {"ChTipo_0", "ChTipo_3"}) {
            auto* box = editor->findChild<QAbstractButton*>(line);
            if (!box) return false;
            QTest::mouseClick(box, Qt::LeftButton);
        }
    }
    auto* one = editor->findChild<QLabel*>("lblammessi_1");
    if (!one) return false;
    QTest::mouseClick(one, Qt::LeftButton);
    QAbstractButton* confirm = button(editor, tr_it("Conferma"));
    QAbstractButton* apply = editor->findChild<QAbstractButton*>("Command1");
    if (!confirm || !apply) return false;
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(apply, Qt::LeftButton);
    QCoreApplication::processEvents();
    return !ui::find_form(f1 ? "Form_f1h" : "form_ANDLINK");
}

// In a link editor: the first event of each of `rows` chosen (a
// decomposition's row ticked, a betting window's row at the first event its
// list offers), a panel admitting `hits` of them, "Conferma", the editor's
// apply. False, with nothing confirmed, when a row is missing or offers no
// event.
inline bool link_rows(betting::ui::LinkEditorWindow& e, std::initializer_list<std::size_t> rows, int hits) {
    for (std::size_t row : rows) {
        if (!e.ChTipo.empty()) {
            if (row >= e.ChTipo.size()) return false;
            QTest::mouseClick(e.ChTipo[row], Qt::LeftButton);
            continue;
        }
        if (row >= e.cmbtipo.size() || e.cmbtipo[row]->count() < 2) return false;
        ui::ComboBox* list = e.cmbtipo[row];
        list->setCurrentIndex(1);
        emit list->activated(1);
    }
    QTest::mouseClick(e.lblammessi[static_cast<std::size_t>(hits)], Qt::LeftButton);
    QTest::mouseClick(e.cmdandlik[2], Qt::LeftButton);
    QTest::mouseClick(e.Command1, Qt::LeftButton);
    QCoreApplication::processEvents();
    return true;
}

// The texts printed, in order.
inline std::vector<std::string> printed(const print::RecordingSurface& rec) {
    std::vector<std::string> out;
    for (const auto& t : rec.texts()) out.push_back(t.text);
    return out;
}

// "Stampa" of a window's summary and development, its print options opened
// by `options`, onto a recording printer: the texts printed.
template <class W>
std::vector<std::string> print_summary_and_development(W& w, QAbstractButton* options) {
    auto* rec = new print::RecordingSurface;
    print::ScopedPrinter printer{std::unique_ptr<print::PrintSurface>(rec)};
    QTest::mouseClick(options, Qt::LeftButton);
    w.Option1[1]->setChecked(true);
    QTest::mouseClick(w.cmdstampa, Qt::LeftButton);
    return printed(*rec);
}

// The value printed beside a label of the summary's data boxes.
inline std::string value_of(const std::vector<std::string>& texts, const std::string& label) {
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        if (trimmed(texts[i]) == trimmed(label)) return texts[i + 1];
    return "(label not printed: " + label + ")";
}

// An amount as a list, the panel or a printout shows it ("1.234,50",
// "6,85 €", "33,33%"), or a plain number ("6.85"); nothing is 0.
inline double amount_of(std::string text) {
    if (text.find(',') != std::string::npos) std::erase(text, '.');
    std::erase(text, ' ');
    std::erase(text, '%');
    if (const auto euro = text.find("€"); euro != std::string::npos) text.erase(euro);
    std::replace(text.begin(), text.end(), ',', '.');
    return text.empty() ? 0.0 : std::stod(text);
}

// An amount as the program writes it ("4,10", "152.026,88").
inline QString amount_text(double v) { return QString::fromStdString(decomposition::amount_number(v)); }

// The value of an amount text, whatever surrounds it ("€ 9,00", "9,00 €",
// "12,50%").
inline double amount_value(QString text) {
    text.remove(QString::fromUtf8("€")).remove('%');
    return amount_of(text.trimmed().toStdString());
}

// An amount text as the program writes it, whatever surrounds it.
inline QString as_amount(const QString& text) { return amount_text(amount_value(text)); }

// The stakes and the wins a printed development shows for its bets, in the
// language the program speaks.
struct PrintedBets {
    std::vector<double> stakes, wins;
};
inline PrintedBets printed_bets(const std::vector<std::string>& texts) {
    PrintedBets out;
    const std::string bet = mod_var::translate_text("Scommessa n.");
    const std::string stake = mod_var::translate_text("   -   Importo €") + " ";
    const std::string win = mod_var::translate_text("Vincita €") + " ";
    for (const std::string& t : texts) {
        if (t.rfind(bet, 0) == 0 && t.find(stake) != std::string::npos)
            out.stakes.push_back(amount_of(t.substr(t.find(stake) + stake.size())));
        else if (t.rfind(win, 0) == 0)
            out.wins.push_back(amount_of(t.substr(win.size())));
    }
    return out;
}

}  // namespace qd::test
