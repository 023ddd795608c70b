/*
 * Drives the program's own windows as a user would and collects each expectation that fails as a
 * line of text. A Walk prepares a program folder, puts WalkServices in place of the real message
 * boxes and file choosers, starts the program and then runs in named steps. Its actions find a
 * widget, record a check that it can be used, send input through QTest and settle the event loop
 * before the next one. Opening a step, or finishing the walk, first checks the screen, the
 * language and the outstanding expectations of the step before. Boxes are answered from a list of
 * expectations filled beforehand, so an expectation has to be added before the action that raises
 * its box. Printing goes to a recording surface, whose log is read back as documents of pages,
 * lines and pictures.
 */
#include "tests/walks/walk_harness.h"
#include "tests/support/pointer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/print/printer_service.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/program_start.h"
#include "shell/ui/window_registry.h"
#include "tests/shell/demo_archives.h"
#include "tests/shell/language_check.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"
#include "update/ui/update_wiring.h"
#include "update/update_download.h"

namespace fs = std::filesystem;

namespace qd::walks {

// --- printouts ----------------------------------------------------------------

QStringList Printout::lines() const
{
    QStringList out;
    for (const QStringList& p : pages) out << p;
    return out;
}

QString Printout::text() const
{
    return lines().join('\n');
}

QStringList Printout::lines_with(const QString& s) const
{
    QStringList out;
    for (const QString& l : lines())
        if (l.contains(s)) out << l;
    return out;
}

namespace {

// A caption as the user reads it: without the '&' marks and outer blanks.
QString plain(QString caption)
{
    // A doubled mark stands for a real ampersand, so it is parked as character 1 while the single
    // marks are removed. "&Save && Close" becomes "Save & Close"; removing the marks first would
    // lose both.
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove('&');
    caption.replace(QChar(1), QChar('&'));
    return caption.simplified();
}

// The caption a menu command (or the menu it opens) had in Italian, whatever
// the language shown; empty when it was never translated.
QString italian_caption(const QAction* a)
{
    // An action that opens a menu may carry the source caption on the menu object instead of on
    // itself, so the menu is asked first. An unset property converts to an empty string.
    const QObject* o = a->menu() && a->menu()->property("qd_source_caption").isValid()
                           ? static_cast<const QObject*>(a->menu())
                           : a;
    return o->property("qd_source_caption").toString();
}

// Rebuilds readable lines from texts placed at free positions. The map sorts pages by number and
// holds only those with text, so an index into the result is not a page number: texts on pages 1
// and 3 give two entries.
Printout read_document(const std::vector<print::TextOp>& texts)
{
    // Texts grouped by page and by baseline (within half a point), each line
    // left to right.
    std::map<int, std::vector<print::TextOp>> by_page;
    for (const print::TextOp& t : texts) by_page[t.page].push_back(t);
    Printout doc;
    for (auto& [page, ops] : by_page) {
        // The sort is stable, so texts on the same baseline keep the order they were printed in
        // until the line is sorted by its x position.
        std::stable_sort(ops.begin(), ops.end(), [](const print::TextOp& a, const print::TextOp& b) {
            return a.baseline_pt < b.baseline_pt;
        });
        QStringList lines;
        std::vector<print::TextOp> line;
        // Closes the line being gathered. Blank texts are dropped here, and a line made of nothing
        // but blanks adds no entry, so spacing printed as text does not show up as an empty line.
        auto flush = [&] {
            if (line.empty()) return;
            std::stable_sort(line.begin(), line.end(),
                             [](const print::TextOp& a, const print::TextOp& b) { return a.x_pt < b.x_pt; });
            QStringList parts;
            for (const print::TextOp& t : line) {
                const QString s = QString::fromStdString(t.text).trimmed();
                if (!s.isEmpty()) parts << s;
            }
            if (!parts.isEmpty()) lines << parts.join(QStringLiteral(" | "));
            line.clear();
        };
        for (const print::TextOp& t : ops) {
            // The distance is measured from the first text of the line, not from the one before,
            // so a slow drift cannot chain lines together. Baselines 100.0, 100.4 and 100.8 give
            // two lines: the third is 0.8 away from the first.
            if (!line.empty() && t.baseline_pt - line.front().baseline_pt > 0.5) flush();
            line.push_back(t);
        }
        // The loop closes a line only when the next one begins, so the last line of the page is
        // still open here.
        flush();
        doc.pages.push_back(lines);
    }
    return doc;
}

QString describe(const QWidget* w)
{
    if (!w) return QStringLiteral("nothing");
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) s += " " + w->objectName();
    return s;
}

// The program's window a widget belongs to (the nearest Form above it).
qd::ui::Form* form_of(QWidget* w)
{
    // The search begins with the widget itself, so a Form is its own answer; a null widget, or one
    // with no Form above it, gives null.
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<qd::ui::Form*>(w)) return f;
    return nullptr;
}

// --- calls and connections the toolkit could not make ------------------------

// The warnings of a call by name or a connection that reached no target: the
// toolkit's own (invokeMethod, connect and disconnect, the meta-object's
// properties and methods) and the program's (window_registry.h). Recorded by
// a message handler the first walk installs; the messages still go on to the
// handler before it.
bool is_missed_call(const QString& message)
{
    static const QLatin1String prefixes[] = {
        QLatin1String("QObject::connect"),   QLatin1String("QObject::disconnect"),
        QLatin1String("QMetaObject::"),      QLatin1String("QMetaMethod::"),
        QLatin1String("QMetaProperty::"),    QLatin1String("QObject::setProperty"),
        QLatin1String("QObject::property"),  QLatin1String(qd::shell::ui::kMissedTarget)};
    static const QLatin1String parts[] = {QLatin1String("No such method"), QLatin1String("No such signal"),
                                          QLatin1String("No such slot"), QLatin1String("Cannot connect"),
                                          QLatin1String("invalid nullptr parameter")};
    // A prefix has to open the message, and then the message counts whatever else it says. The
    // phrases below count anywhere in the text. Each entry added to either list makes walks fail
    // on the messages it matches.
    for (const QLatin1String& p : prefixes)
        if (message.startsWith(p)) return true;
    for (const QLatin1String& p : parts)
        if (message.contains(p)) return true;
    return false;
}

// Guards the list of missed calls, because Qt may run the message handler on whichever thread logs
// a message.
std::mutex g_missed_mutex;
QStringList g_missed_calls;
QtMessageHandler g_handler_before = nullptr;

void record_missed_calls(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && is_missed_call(message)) {
        // The lock ends with this block, before the message is passed on, so the earlier handler
        // never runs with the mutex held.
        const std::lock_guard<std::mutex> lock(g_missed_mutex);
        g_missed_calls << message;
    }
    if (g_handler_before) g_handler_before(type, context, message);
}

// The calls missed so far (installing the recorder on the first use).
qsizetype missed_calls_count()
{
    // The static initialiser runs once per process, however many walks are made. Installing a
    // second time would return the recorder itself as the handler before, and it would then call
    // itself without end.
    static const bool installed = [] {
        g_handler_before = qInstallMessageHandler(record_missed_calls);
        return true;
    }();
    (void)installed;
    const std::lock_guard<std::mutex> lock(g_missed_mutex);
    return g_missed_calls.size();
}

// The caller's position is a cursor into a list that only grows. Calling again with the same
// cursor returns just what was added in between, so a missed call is handed to one check and not
// to the next.
QStringList missed_calls_since(qsizetype& seen)
{
    const std::lock_guard<std::mutex> lock(g_missed_mutex);
    QStringList out = g_missed_calls.mid(seen);
    seen = g_missed_calls.size();
    return out;
}

}  // namespace

// --- services -----------------------------------------------------------------

std::optional<WalkServices::Expected> WalkServices::take(const QString& kind, const QString& prompt)
{
    // The first entry that fits wins, in the order the expectations were added. One that does not
    // repeat is removed once used, so two identical boxes need two entries.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it->kind != kind || !prompt.contains(it->contains)) continue;
        // Copied before the erase, which would leave the iterator invalid. The copy also lets the
        // caller run its look function while the list changes.
        Expected e = *it;
        if (!e.repeat) expected.erase(it);
        return e;
    }
    return std::nullopt;
}

int WalkServices::message_box(const QString& prompt, int buttons, const QString& title, QWidget*)
{
    Seen s{"message_box", prompt, title, buttons};
    // The language is noted when the box appears, because check_language judges the box later,
    // when the program may already speak another one.
    s.english = mod_var::current_language == "inglese";
    const auto e = take(s.kind, prompt);
    s.expected = e.has_value();
    // An unexpected box: the answer of its Escape key (or its default button).
    const int escape = qd::ui::message_box_escape_answer(buttons) ? qd::ui::message_box_escape_answer(buttons)
                                                                   : qd::ui::message_box_default_answer(buttons);
    // An expected answer of 0 counts as no answer given, and the box then gets the same fallback
    // as an unexpected one.
    s.answer = e && e->answer ? e->answer : escape;
    // Runs before the box is recorded and before its answer goes back, so it sees the program as
    // it stands while the box is waiting. A box raised from inside it is therefore recorded ahead
    // of this one.
    if (e && e->look) e->look();
    seen.push_back(s);
    if (!s.expected) unexpected.push_back(s);
    return s.answer;
}

// Answers with the text of the matching expectation, or with an empty string when there is none.
// An unmatched call goes on both lists: one keeps the history, the other is what check_screen
// reports.
QString WalkServices::input_box(const QString& prompt, const QString& title, const QString&, QWidget*)
{
    Seen s{"input_box", prompt, title};
    const auto e = take(s.kind, prompt);
    s.expected = e.has_value();
    seen.push_back(s);
    if (!s.expected) unexpected.push_back(s);
    return e ? e->text : QString();
}

// No expectation is looked up here, so each call lands among the unexpected ones. A walk that
// means to open a page collects it with take_seen before the step ends; otherwise check_screen
// reports it. Nothing is opened, and the program is told that it failed.
bool WalkServices::open_url(const QUrl& url)
{
    Seen s{"open_url", url.toString()};
    seen.push_back(s);
    unexpected.push_back(s);
    return false;
}

// Treated like open_url: the path is recorded, nothing is started, and the call is reported unless
// take_seen collects it first.
bool WalkServices::start_program(const QString& program_path, const QStringList&, const QString&)
{
    Seen s{"start_program", program_path};
    seen.push_back(s);
    unexpected.push_back(s);
    return false;
}

// The caption takes the place of the prompt when an expectation is looked up; the same holds for
// the two file choosers below.
QString WalkServices::choose_folder(const QString& caption, const QString&, QWidget*)
{
    Seen s{"choose_folder", caption};
    const auto e = take(s.kind, caption);
    s.expected = e.has_value();
    seen.push_back(s);
    if (!s.expected) unexpected.push_back(s);
    return e ? e->text : QString();
}

QString WalkServices::choose_open_file(const QString& caption, const QString&, const QString&, QWidget*)
{
    Seen s{"choose_open_file", caption};
    const auto e = take(s.kind, caption);
    s.expected = e.has_value();
    seen.push_back(s);
    if (!s.expected) unexpected.push_back(s);
    return e ? e->text : QString();
}

QString WalkServices::choose_save_file(const QString& caption, const QString&, const QString&, QWidget*)
{
    Seen s{"choose_save_file", caption};
    const auto e = take(s.kind, caption);
    s.expected = e.has_value();
    seen.push_back(s);
    if (!s.expected) unexpected.push_back(s);
    return e ? e->text : QString();
}

// --- the walk -------------------------------------------------------------------

struct TempFolder {
    qd::test::TempDir dir;
};

fs::path shared_walk_folder(const char* name)
{
    return fs::path(QD_WALKS_BINARY_DIR) / name;
}

// Fills the form but does not confirm it. Combo1 must offer the number of drivers as an entry, and
// driver i goes into the boxes ending in _i, so two drivers use _0 and _1. The results of the
// single actions are not returned; failures are kept in the walk.
void type_new_grand_prix(Walk& walk, QWidget* f1, const QString& date, const QString& grand_prix,
                         const std::vector<std::pair<QString, QString>>& drivers)
{
    walk.click(f1, "cmdnewgp");
    walk.type(walk.control(f1, "txtnewgp_0"), date);
    walk.type(walk.control(f1, "txtnewgp_2"), grand_prix);
    // Chosen before the driver boxes are filled, since type() refuses a box that is not shown and
    // enabled.
    walk.choose(walk.control(f1, "Combo1"), QString::number(drivers.size()));
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        walk.type(walk.control(f1, QString("txtpilota_%1").arg(i)), drivers[i].first);
        walk.type(walk.control(f1, QString("txtscuderia_%1").arg(i)), drivers[i].second);
    }
}

void when_download_waits(qd::update::FakeUpdateDownloader& download, QObject* context, std::function<void()> then)
{
    // Held by a shared pointer because a std::function may be copied: all copies of the callback
    // then see the same pending action, and it can run only once.
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    // A later start finds the action already taken and does nothing, and so does a start after the
    // context object is gone. The action is moved out before it is queued, so a download started
    // from inside it cannot run it again. The context is also the timer's receiver, so destroying
    // it before delivery cancels the call.
    download.on_start = [context = QPointer<QObject>(context), pending] {
        if (!*pending || !context) return;
        // Queued from the start: delivered by the loop the program waits in.
        QTimer::singleShot(0, context, [f = std::exchange(*pending, {})] { f(); });
    };
}

// With no folder given, the walk works in a temporary one that it owns. A given folder is emptied
// when the walk is fresh; otherwise it is used as an earlier walk left it, which lets one walk
// continue from the files of another.
Walk::Walk(const QString& name, const fs::path& folder, bool fresh) : name_(name)
{
    // Taken before anything else: this installs the recorder and places the cursor after the calls
    // missed by earlier walks, so they are not charged to this one.
    missed_calls_seen_ = missed_calls_count();
    if (folder.empty()) {
        temp_ = std::make_unique<TempFolder>();
        folder_ = temp_->dir.path();
    } else {
        folder_ = folder;
        std::error_code ec;
        if (fresh) fs::remove_all(folder_, ec);
        fs::create_directories(folder_, ec);
    }
    if (fresh) {
        // The program folder as the run command lays it out: the translations,
        // the archive and systems folders; the demo archives. "nomess": the
        // periodic update check (a network call) stays off.
        fs::create_directories(folder_ / "archivi");
        fs::create_directories(folder_ / "sistemi");
        std::error_code ec;
        fs::copy_file(QD_LANG_MDB, folder_ / "lang.mdb", fs::copy_options::overwrite_existing, ec);
        std::ofstream(folder_ / "nomess").close();
        archives_ok_ = qd::test::write_demo_archives((folder_ / "archivi").string());
    } else {
        archives_ok_ = fs::exists(folder_ / "archivi");
    }
    // The walk keeps its own share of the services, because it adds expectations and reads the
    // records while the program is calling them.
    services_ = std::make_shared<WalkServices>();
    services_scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
}

Walk::~Walk()
{
    // Every window goes with the walk; the services last until then.
    for (int guard = 0; guard < 20 && !qd::ui::Forms().empty(); ++guard) {
        // Runs over a copy, since unloading a form can change the list being walked. The limit of
        // 20 rounds keeps a form that will not unload from holding the destructor forever.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // Objects released with deleteLater wait for the event loop, which is not running here, so
        // their deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Done after the forms are unloaded, so a box raised while they close can still find its
    // expectation. Whatever is left is dropped without a report.
    services_->expected.clear();
    delete main_;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qd::print::set_printer_factory({});
    // Calls missed while the windows went, after the walk's last check.
    const QStringList missed = missed_calls_since(missed_calls_seen_);
    // The failure goes straight to QtTest because finish() has already handed out its list by now.
    // Outside a running test function there is nothing to fail.
    if (!missed.isEmpty() && QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("walk \"%1\", closing its windows: the toolkit could not make a call or "
                                               "connection:\n%2")
                                    .arg(name_, missed.join('\n'))),
                     __FILE__, __LINE__);
}

void Walk::install_printer()
{
    // The Qt text measurer and the printer of the program, then the
    // recording printer in its place.
    qd::print::install_system_printer(folder_);
    auto rec = std::make_unique<qd::print::RecordingSurface>();
    // take_printouts pairs drawn images with the kept pixels, so keeping has to be on before the
    // first page is printed.
    rec->keep_images(true);
    // A plain pointer for reading the log. Ownership passes to the print service on the next line,
    // so this one is good only while that printer stays in place.
    printer_ = rec.get();
    qd::print::replace_printer(std::move(rec));
}

// Opens the program as far as the main window. The printer and the window registrations are in
// place before start_program runs. If the splash or the main window does not show, the failure is
// recorded and the function returns early.
void Walk::start()
{
    step(QStringLiteral("start"));
    install_printer();
    qd::shell::register_program_windows();
    const QString folder = QString::fromStdString(folder_.string());
    qd::update::ui::recover_archive_update_at_start(folder_.string());
    // The language the program folder's `lang` asks for (Italian without it).
    const std::string language = mod_var::start_language(folder_.string());
    frmSplash* splash = qd::shell::ui::start_program(folder);
    // The archive update asks an address on this machine where nothing
    // answers: it fails as without a connection, and a walk sends nothing
    // out of the machine.
    if (MDIForm1* m = MDIForm1::instance()) {
        // Listening without naming a port lets the system pick a free one. Once the probe is
        // closed that port refuses connections, so the address fails at once and waits for no
        // timeout.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/download/quad100.zlb").arg(probe.serverPort()));
        probe.close();
        qd::update::ui::install_archive_update(*m, {nowhere, nullptr});
    }
    settle();
    if (!require(splash && splash->isVisible(), "the splash window shows")) return;
    // The expected caption is translated by the program's own table, so this check holds in either
    // language.
    check_equal(plain(splash->Command1->text()), plain(QString::fromStdString(mod_var::translate_text("Entra"))),
                "the splash's button");
    click_button(splash->Command1, "Entra");
    // Set only after the splash has been left. Until then check_screen stops after the messages
    // and the language, as there is no main window to examine.
    main_ = MDIForm1::instance();
    if (!require(main_ && main_->isVisible(), "the main window shows after \"Entra\"")) return;
    {
        const QString fault = qd::test::language_shown(*main_, language);
        check(fault.isEmpty(), QStringLiteral("the program speaks the language of its language file"), fault);
    }
    // A 1366 x 768 screen: the main window maximised on it.
    main_->setGeometry(QRect(0, 0, 1366, 768 - 40));
    main_->activateWindow();
    QApplication::setActiveWindow(main_);
    settle();
}

// Needs a start() that got as far as the main window; before that there is nothing to refer to.
MDIForm1& Walk::main()
{
    return *main_;
}

QString Walk::where() const
{
    return QStringLiteral("[%1. %2]").arg(step_number_).arg(step_);
}

void Walk::step(const QString& name)
{
    // Closes the step before, while its number and name are still set, so that failures and the
    // picture carry the right label. The first call has no step to close and skips this.
    if (step_number_ > 0) {
        settle();
        check_screen();
        check_pending_expectations();
        picture();
    }
    ++step_number_;
    step_ = name;
}

// Counts and records, and never stops the walk. A failure reads like "[3. print] the list shows:
// detail". The result is returned so that the caller can give up when the next action would make
// no sense.
bool Walk::check(bool ok, const QString& what, const QString& detail)
{
    ++checks_;
    if (!ok) failures_ << QStringLiteral("%1 %2%3").arg(where(), what, detail.isEmpty() ? QString() : ": " + detail);
    return ok;
}

bool Walk::check_equal(const QString& actual, const QString& expected, const QString& what)
{
    return check(actual == expected, what, QStringLiteral("shows \"%1\", expected \"%2\"").arg(actual, expected));
}

bool Walk::check_contains(const QString& text, const QString& part, const QString& what)
{
    // Only the text quoted in the report is cut, at 400 characters; the search below runs on the
    // whole text.
    QString shown = text;
    if (shown.size() > 400) shown = shown.left(400) + " ...";
    return check(text.contains(part), what, QStringLiteral("\"%1\" not in \"%2\"").arg(part, shown));
}

// For conditions the rest of the walk depends on. It notes that the walk stops but cannot stop it:
// the caller has to return when the result is false.
bool Walk::require(bool ok, const QString& what, const QString& detail)
{
    check(ok, what, detail);
    if (!ok) failures_ << QStringLiteral("%1 the walk stops here").arg(where());
    return ok;
}

// Closes the last step as step() would close it, then gives the outcome. An empty list means that
// all checks passed; otherwise the first line is a summary and the failures follow in the order
// they happened.
QStringList Walk::finish()
{
    settle();
    check_screen();
    check_pending_expectations();
    picture(QStringLiteral("end"));
    if (failures_.isEmpty()) return {};
    QStringList out{QStringLiteral("walk \"%1\": %2 of %3 checks failed").arg(name_).arg(failures_.size()).arg(checks_)};
    out << failures_;
    return out;
}

void Walk::settle(int ms)
{
    // Handling one batch of events can post more, such as a layout followed by a repaint, hence
    // three rounds. Deferred deletions are sent separately because processEvents does not deliver
    // them outside a running event loop. Timers that need real time to pass require a wait through
    // ms.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (ms > 0) QTest::qWait(ms);
}

qd::ui::Form* Walk::window(const QString& name) const
{
    qd::ui::Form* f = qd::ui::find_form(name);
    if (!f || !f->isVisible()) return nullptr;
    // A form embedded in the main window counts as shown only when its frame is visible too, since
    // the form's own flag says nothing about a missing frame.
    if (!f->isWindow()) {
        QMdiSubWindow* sub = qd::ui::mdi_frame_of(f);
        if (!sub || !sub->isVisible()) return nullptr;
    }
    return f;
}

// True for a hidden form as well, unlike window(), so the two together tell a hidden window from
// one that is not loaded.
bool Walk::loaded(const QString& name) const
{
    return qd::ui::find_form(name) != nullptr;
}

QStringList Walk::shown_windows() const
{
    QStringList out;
    for (qd::ui::Form* f : qd::ui::Forms())
        if (window(f->objectName()) == f) out << f->objectName();
    return out;
}

// True when the whole frame lies in the client area and no scroll bar shows between the window and
// its frame. In an area 1300 wide, a frame at x 1200 that is 200 wide fails. A window with a frame
// of its own on the desktop has no client area to leave and passes. The reason, when asked for, is
// written in both cases and is empty on success.
bool Walk::shows_whole(QWidget* window, QString* why) const
{
    QString reason;
    if (!window || !main_) reason = "no window";
    else if (QMdiSubWindow* sub = qd::ui::mdi_frame_of(window)) {
        const QRect room = main_->mdiArea->viewport()->rect();
        if (!room.contains(sub->geometry()))
            reason = QStringLiteral("its frame %1,%2 %3x%4 leaves the client area %5x%6")
                         .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                         .arg(room.width()).arg(room.height());
        for (QWidget* p = window->parentWidget(); p && p != sub; p = p->parentWidget())
            if (auto* sa = qobject_cast<QScrollArea*>(p)) {
                if (sa->verticalScrollBar()->isVisible()) reason += " a vertical scroll bar shows";
                if (sa->horizontalScrollBar()->isVisible()) reason += " a horizontal scroll bar shows";
            }
    }
    if (why) *why = reason.trimmed();
    return reason.isEmpty();
}

bool Walk::main_menus_enabled() const
{
    // The menus themselves: their titles also read disabled while a child
    // window's own menu bar stands in for them.
    return main_ && main_->mnufile->isEnabled() && main_->mnuarchivi->isEnabled() && main_->mnu_quadrivo->isEnabled();
}

// Looks at the state left by the step rather than at one action. Findings are recorded as failed
// checks and the examination goes on, so one run can report several problems on the same screen.
void Walk::check_screen()
{
    // Every call by name and every connection reached its target.
    for (const QString& m : missed_calls_since(missed_calls_seen_))
        check(false, QStringLiteral("every call by name and every connection reaches its target"), m);
    // Message boxes nobody expected.
    for (const WalkServices::Seen& s : services_->unexpected)
        check(false, QStringLiteral("no %1 the walk did not expect").arg(s.kind),
              QStringLiteral("\"%1\" (title \"%2\")").arg(s.prompt, s.title));
    // Emptied once reported, so the same box is not reported again at the end of the next step.
    services_->unexpected.clear();
    // Comes before the test for the main window, so texts shown during the splash are judged too.
    check_language();
    if (!main_) return;
    // Each window shown in a frame of its own.
    QStringList shown;
    for (qd::ui::Form* f : qd::ui::Forms()) {
        if (!f->isVisible()) continue;
        shown << f->objectName();
        // Stops at the nearest enclosing form, so a form nested several levels deep is reported
        // once.
        for (QWidget* p = f->parentWidget(); p; p = p->parentWidget())
            if (auto* other = qobject_cast<qd::ui::Form*>(p)) {
                check(false, QStringLiteral("%1 is not drawn inside another window").arg(f->objectName()),
                      QStringLiteral("it lies inside %1").arg(other->objectName()));
                break;
            }
        // A top-level window needs no frame inside the main window, so the frame checks below do
        // not concern it.
        if (f->isWindow()) continue;
        QMdiSubWindow* sub = qd::ui::mdi_frame_of(f);
        if (!sub) {
            check(false, QStringLiteral("%1 shows in a frame of the main window").arg(f->objectName()),
                  QStringLiteral("its parent is %1").arg(describe(f->parentWidget())));
            continue;
        }
        QWidget* owner = qd::ui::window_in_frame(sub);
        if (owner && owner != f)
            check(false, QStringLiteral("%1 is not drawn inside another window").arg(f->objectName()),
                  QStringLiteral("it lies in the frame of %1").arg(owner->objectName()));
    }
    // The main menus follow the loaded windows.
    bool expect_enabled = true;
    QStringList keeping;
    // Goes through the loaded forms, not just the visible ones: a hidden form can keep the menus
    // disabled as well, and its name in the report then explains why.
    for (qd::ui::Form* f : qd::ui::Forms())
        if (qd::shell::ui::disables_main_menus(f)) {
            expect_enabled = false;
            keeping << f->objectName();
        }
    // The archive update keeps them disabled while its progress shows.
    const bool updating = main_->Pct_big && main_->Pct_big->isVisible();
    if (updating) {
        expect_enabled = false;
        keeping << "the archive update";
    }
    const bool enabled = main_menus_enabled();
    // Checked apart from the state itself. main_menus_enabled is true only when all three are
    // enabled, so a mix of states would otherwise pass for disabled.
    const bool same = main_->mnufile->isEnabled() == main_->mnuarchivi->isEnabled() &&
                      main_->mnufile->isEnabled() == main_->mnu_quadrivo->isEnabled();
    check(same, "the three main menus share one state");
    check(enabled == expect_enabled,
          QStringLiteral("the main menus are %1").arg(expect_enabled ? "enabled" : "disabled"),
          QStringLiteral("they are %1; loaded windows that keep them disabled: %2; shown: %3")
              .arg(enabled ? "enabled" : "disabled", keeping.join(", "), shown.join(", ")));
    // Disabled menus with nothing on screen would leave the user no way to go on. The update's
    // progress counts as something shown.
    if (!enabled) {
        bool something = updating;
        for (qd::ui::Form* f : qd::ui::Forms())
            if (window(f->objectName()) == f) something = true;
        check(something, "with the main menus disabled, a window is on screen",
              QStringLiteral("nothing shows; loaded: %1").arg(keeping.join(", ")));
    }
}

namespace {

// The fixed texts of a window as the user reads them: its title and the
// captions of its shown labels, buttons and frames, the headings of its
// lists and grids, the tooltips. Data (cells, list items, what a box holds)
// is left out.
QStringList fixed_texts(qd::ui::Form* f)
{
    QStringList out{f->windowTitle()};
    for (QWidget* c : f->findChildren<QWidget*>()) {
        // Asks whether the child would show if the form did, so the result does not depend on
        // whether the form itself is visible at this moment.
        if (!c->isVisibleTo(f)) continue;
        if (!c->toolTip().isEmpty()) out << c->toolTip();
        if (auto* l = qobject_cast<QLabel*>(c)) out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) out << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c)) out << g->title();
        else if (auto* t = qobject_cast<QTreeWidget*>(c)) {
            if (const QTreeWidgetItem* h = t->headerItem())
                for (int i = 0; i < t->columnCount(); ++i) out << h->text(i);
        } else if (auto* grid = qobject_cast<qd::ui::FlexGrid*>(c)) {
            // Only the fixed rows are read as headings. Fixed columns in the rows below are left
            // out, as their cells count as data.
            for (int r = 0; r < grid->FixedRows(); ++r)
                for (int k = 0; k < grid->Cols(); ++k) out << grid->TextMatrix(r, k);
        }
    }
    return out;
}

}  // namespace

// Judges the boxes seen since the last call and the fixed texts of the windows now shown. Boxes
// use the language noted when they were recorded, windows the current one.
void Walk::check_language()
{
    const auto& table = qd::test::program_translations((folder_ / "lang.mdb").string());
    auto judge = [&](const QString& text, bool english, const QString& where) {
        // Each line is judged alone, so a finding names the line at fault, and a text put together
        // from several translated lines can still be found in the table.
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
            const QString why = qd::test::other_language_text(table, line.trimmed(), english);
            if (why.isEmpty()) continue;
            const QString finding = QStringLiteral("%1 in %2: %3").arg(where, english ? "English" : "Italian", why);
            // The shown windows are read again at each step, so a finding is kept for the whole
            // walk and reported only the first time.
            if (language_findings_.contains(finding)) continue;
            language_findings_ << finding;
            check(false, QStringLiteral("every text reads in the interface language"), finding);
        }
    };
    // The position is kept between calls, so a box is judged once. It is separate from the cursor
    // of take_seen, so boxes the walk has already collected are judged as well.
    for (; language_checked_ < services_->seen.size(); ++language_checked_) {
        const WalkServices::Seen& s = services_->seen[language_checked_];
        if (s.kind != "message_box" && s.kind != "input_box") continue;
        judge(s.title, s.english, QStringLiteral("a message's title"));
        judge(s.prompt, s.english, QStringLiteral("a message"));
    }
    const bool english = mod_var::current_language == "inglese";
    for (const QString& name : shown_windows())
        for (const QString& text : fixed_texts(window(name))) judge(text, english, name);
}

void Walk::check_pending_expectations()
{
    for (const WalkServices::Expected& e : services_->expected)
        if (!e.repeat)
            check(false, QStringLiteral("the expected %1 came").arg(e.kind), QStringLiteral("\"%1\"").arg(e.contains));
    // Dropped after the report, so that a box in a later step is not answered by an expectation
    // meant for this one. Repeating entries stay until forget_allowed_messages.
    std::erase_if(services_->expected, [](const WalkServices::Expected& e) { return !e.repeat; });
}

// --- actions ----------------------------------------------------------------------

bool Walk::menu(const QString& path)
{
    // Follows a path such as "File > Lingua" one level at a time and triggers the last command.
    // Each part may be the caption shown or the Italian one, so a path written in Italian works in
    // either language. The check at each level names the part that failed.
    if (!main_) return false;
    const QStringList parts = path.split('>');
    QList<QAction*> actions = main_->menuBar()->actions();
    QAction* found = nullptr;
    for (int i = 0; i < parts.size(); ++i) {
        const QString want = parts[i].simplified();
        found = nullptr;
        for (QAction* a : actions)
            if (!a->isSeparator() && (plain(a->text()) == want || plain(italian_caption(a)) == want)) {
                found = a;
                break;
            }
        if (!check(found, QStringLiteral("the menu command \"%1\" exists").arg(path),
                   QStringLiteral("no \"%1\"").arg(want)))
            return false;
        if (!check(found->isVisible() && found->isEnabled(),
                   QStringLiteral("\"%1\" is shown and enabled").arg(want), path))
            return false;
        // Only the parts before the last have to open a menu; the last one is triggered as it
        // stands.
        if (i + 1 < parts.size()) {
            if (!check(found->menu(), QStringLiteral("\"%1\" opens a menu").arg(want))) return false;
            actions = found->menu()->actions();
        }
    }
    found->trigger();
    settle();
    // File > Lingua: the program then speaks the language chosen.
    if (found == main_->mnuInglese || found == main_->mnuItaliano) {
        const QString fault = qd::test::language_shown(*main_, found == main_->mnuInglese ? "inglese" : "italiano");
        check(fault.isEmpty(), QStringLiteral("the program speaks the language chosen"), fault);
    }
    return true;
}

// An object name beats a caption, so the loop goes on after a caption fits in case a later button
// bears the name. Among captions a visible button comes first. A hidden one is the last resort, so
// that click_button can report it as hidden instead of missing.
QAbstractButton* Walk::button(QWidget* window, const QString& caption_or_name) const
{
    if (!window) return nullptr;
    QAbstractButton* by_caption = nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->objectName() == caption_or_name) return b;
        if (!by_caption && plain(b->text()) == caption_or_name && b->isVisible()) by_caption = b;
    }
    if (by_caption) return by_caption;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (plain(b->text()) == caption_or_name) return b;
    return nullptr;
}

bool Walk::click(QWidget* window, const QString& caption_or_name)
{
    if (!check(window, QStringLiteral("the window of \"%1\" is open").arg(caption_or_name))) return false;
    QAbstractButton* b = button(window, caption_or_name);
    if (!check(b, QStringLiteral("%1 has a button \"%2\"").arg(window->objectName(), caption_or_name))) return false;
    return click_button(b, caption_or_name);
}

bool Walk::click_button(QAbstractButton* b, const QString& what)
{
    if (!check(b, QStringLiteral("the button \"%1\" exists").arg(what))) return false;
    if (!check(b->isVisible() && b->isEnabled(), QStringLiteral("the button \"%1\" is shown and enabled").arg(what),
               QStringLiteral("%1 %2").arg(b->isVisible() ? "shown" : "hidden", b->isEnabled() ? "enabled" : "disabled")))
        return false;
    // Scrolled into view where its window scrolls in its frame.
    for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p)) {
            sa->ensureWidgetVisible(b, 4, 4);
            break;
        }
    // Scrolling moves the button, so the layout has to settle before its position is computed.
    settle();
    // What the pointer lands on at the button's centre: the button itself, not
    // a panel or a window drawn over it.
    // A tick box reacts on its box and its caption (an empty caption leaves
    // the box alone): the pointer goes there.
    QPoint centre = b->rect().center();
    // The style is asked for the clickable area, since a tick box can be much wider than its box
    // and caption, and a click at its geometric centre would then do nothing.
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        centre = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, box).center();
    }
    QWidget* top = b->window();
    QWidget* hit = top->childAt(b->mapTo(top, centre));
    // A child of the button also counts as a hit. With nothing at that point the check fails and
    // names "nothing". The click below is sent to the button directly, so the walk goes on even
    // after this check has failed.
    check(hit == b || b->isAncestorOf(hit),
          QStringLiteral("the button \"%1\" can be clicked (nothing lies over it)").arg(what),
          QStringLiteral("the pointer lands on %1 of %2").arg(describe(hit),
                                                             form_of(hit) ? form_of(hit)->objectName() : "no window"));
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, centre);
    settle();
    return true;
}

// Does for other widgets what click_button does for buttons: scroll into view, settle, check what
// lies at the centre, then click. It also offers the double click.
bool Walk::click_on(QWidget* c, const QString& what, bool double_click)
{
    if (!check(c && c->isVisible() && c->isEnabled(), QStringLiteral("\"%1\" is shown and enabled").arg(what)))
        return false;
    for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p)) {
            sa->ensureWidgetVisible(c, 4, 4);
            break;
        }
    settle();
    const QPoint centre = c->rect().center();
    QWidget* top = c->window();
    QWidget* hit = top->childAt(c->mapTo(top, centre));
    check(hit == c || c->isAncestorOf(hit), QStringLiteral("\"%1\" can be clicked (nothing lies over it)").arg(what),
          QStringLiteral("the pointer lands on %1").arg(describe(hit)));
    if (double_click) {
        qd::test::double_click(c, centre);
    } else {
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, centre);
    }
    settle();
    return true;
}

bool Walk::click_cell(qd::ui::FlexGrid* g, int row, int col, bool double_click)
{
    return press_cell(g, row, col, double_click ? Press::DoubleClick : Press::Left);
}

bool Walk::right_click_cell(qd::ui::FlexGrid* g, int row, int col) { return press_cell(g, row, col, Press::Right); }

// Row and column count the fixed cells, while the model and the headers count from the first free
// one. With one fixed row and one fixed column, cell (3, 2) is model index (2, 1), and cell (3, 0)
// lies in the vertical header. The event has to go to the viewport that draws the cell, so each
// case picks its own target.
bool Walk::press_cell(qd::ui::FlexGrid* g, int row, int col, Press press)
{
    if (!check(g && g->isVisible(), QStringLiteral("the grid of the cell (%1, %2) shows").arg(row).arg(col))) return false;
    const int fr = g->FixedRows(), fc = g->FixedCols();
    if (!check(row >= 0 && col >= 0 && row < g->Rows() && col < g->Cols(),
               QStringLiteral("the grid has a cell (%1, %2)").arg(row).arg(col)))
        return false;
    QWidget* target = nullptr;
    QPoint at;
    // Adds up the sizes of the first n fixed rows or columns, each converted to pixels on its own,
    // which gives the offset inside a header that draws several of them.
    auto fixed_offset = [&](int n, bool rows) {
        int acc = 0;
        for (int i = 0; i < n; ++i)
            acc += qd::ui::twips_to_px(rows ? g->RowHeight(i) : g->ColWidth(i));
        return acc;
    };
    // Also done for a cell in a fixed column: its row has to be in view, and the column is held at
    // 0 because the difference would be negative.
    if (row >= fr) g->scrollTo(g->model()->index(row - fr, std::max(0, col - fc)));
    if (col >= fc && row >= fr) {
        const QModelIndex ix = g->model()->index(row - fr, col - fc);
        g->scrollTo(ix);
        target = g->viewport();
        at = g->visualRect(ix).center();
    } else if (col < fc && row >= fr) {
        QHeaderView* v = g->verticalHeader();
        target = v->viewport();
        // The section position is relative to the viewport, so it takes the scrolling above into
        // account.
        const int y = v->sectionViewportPosition(row - fr) + v->sectionSize(row - fr) / 2;
        const int x = fixed_offset(col, false) + qd::ui::twips_to_px(g->ColWidth(col)) / 2;
        at = QPoint(x, y);
    } else if (row < fr && col >= fc) {
        QHeaderView* h = g->horizontalHeader();
        target = h->viewport();
        const int x = h->sectionViewportPosition(col - fc) + h->sectionSize(col - fc) / 2;
        const int y = fixed_offset(row, true) + qd::ui::twips_to_px(g->RowHeight(row)) / 2;
        at = QPoint(x, y);
    } else {
        return check(false, "a corner cell is no cell to click");
    }
    settle();
    check(target->rect().contains(at), QStringLiteral("the cell (%1, %2) shows").arg(row).arg(col));
    if (press == Press::DoubleClick) qd::test::double_click(target, at);
    else QTest::mouseClick(target, press == Press::Right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, at);
    settle();
    return true;
}

bool Walk::click_item(qd::ui::ListView* list, int index, bool on_tick)
{
    return press_item(list, index, on_tick, Qt::LeftButton);
}

bool Walk::right_click_item(qd::ui::ListView* list, int index) { return press_item(list, index, false, Qt::RightButton); }

bool Walk::press_item(qd::ui::ListView* list, int index, bool on_tick, Qt::MouseButton button)
{
    if (!check(list && list->isVisible(), QStringLiteral("the list of item %1 shows").arg(index))) return false;
    qd::ui::ListItem* item = list->ListItems(index);
    if (!check(item, QStringLiteral("the list has an item %1").arg(index))) return false;
    // Scrolled and settled before the rectangle is read, because visualItemRect is relative to the
    // viewport and changes with the scrolling.
    list->scrollToItem(item);
    settle();
    const QRect r = list->visualItemRect(item);
    // The horizontal offset chooses the part of the item: 10 pixels from its left edge for the
    // tick, 40 to get past it. The item needs to be wider than that for the click to land on it.
    const QPoint at = on_tick ? QPoint(r.left() + 10, r.center().y()) : QPoint(r.left() + 40, r.center().y());
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, at);
    settle();
    return true;
}

bool Walk::context_menu(qd::ui::ListView* list, int index, const QString& entry)
{
    if (!check(list && list->isVisible(), QStringLiteral("the list of the menu \"%1\" shows").arg(entry))) return false;
    // The place for an index of 0 or less: the middle of the list, 4 pixels above its lower edge.
    // It is clear of the items only while they do not fill the viewport.
    QPoint at(list->viewport()->width() / 2, list->viewport()->height() - 4);
    if (index > 0) {
        qd::ui::ListItem* item = list->ListItems(index);
        if (!check(item, QStringLiteral("the list has an item %1").arg(index))) return false;
        list->scrollToItem(item);
        settle();
        const QRect r = list->visualItemRect(item);
        at = QPoint(r.left() + 40, r.center().y());
    }
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    settle();
    // Reached only after the right click has returned, so the program has to open its menu without
    // blocking. A menu run with exec() would hold the walk inside the click.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!check(menu && menu->isVisible(), QStringLiteral("the list's pop-up menu opens for \"%1\"").arg(entry)))
        return false;
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && plain(a->text()) == entry) found = a;
    if (!check(found && found->isVisible() && found->isEnabled(),
               QStringLiteral("the pop-up menu offers \"%1\"").arg(entry))) {
        // An open pop-up takes the mouse input that follows, so it is closed before giving up.
        menu->hide();
        return false;
    }
    // Clicked where the entry is drawn, not triggered, so the menu handles the mouse and closes
    // itself as it does for a user.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(found).center());
    settle();
    return true;
}

// Brings a window to the front by clicking a part of it that is not covered. It tries points 16
// pixels apart across and 8 down, and clicks the first one where the pointer would reach the frame
// or something inside it. That widget gets the click, so a control lying there reacts as well.
bool Walk::click_into(QWidget* window, const QString& what)
{
    QMdiSubWindow* frame = window ? qd::ui::mdi_frame_of(window) : nullptr;
    if (!check(frame && frame->isVisible() && main_, QStringLiteral("%1 shows").arg(what))) return false;
    QMdiArea* area = frame->mdiArea();
    for (int pass = 0; pass < 2; ++pass) {
        QWidget* top = frame->window();
        for (int y = 4; y < frame->height(); y += 8)
            for (int x = 8; x < frame->width(); x += 16) {
                QWidget* hit = top->childAt(frame->mapTo(top, QPoint(x, y)));
                if (!hit || (hit != frame && !frame->isAncestorOf(hit))) continue;
                QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(frame, QPoint(x, y)));
                settle();
                return check(area && area->activeSubWindow() == frame,
                             QStringLiteral("a click into %1 makes it the active window").arg(what));
            }
        // Covered whole: the user drags the active window aside.
        QMdiSubWindow* front = area ? area->activeSubWindow() : nullptr;
        // With no other window in front there is nothing to move aside, and a second pass would
        // find the same.
        if (!front || front == frame) break;
        const QSize room = area->viewport()->size();
        // Moves the covering window to the lower right corner. In an area of 1300 x 600, a window
        // of 400 x 300 goes to 900, 300. One larger than the area stays at 0 instead of getting a
        // negative position.
        front->move(std::max(0, room.width() - front->width()), std::max(0, room.height() - front->height()));
        settle();
    }
    return check(false, QStringLiteral("some part of %1 can be clicked").arg(what));
}

// True means that the close was asked for, not that the window went: a close can be refused, so
// the caller checks with window() or loaded(). A window without a frame in the main window is
// closed through its own top-level window.
bool Walk::close_box(QWidget* window)
{
    if (!check(window && window->isVisible(), "the window to close shows")) return false;
    QWidget* frame = qd::ui::mdi_frame_of(window);
    if (!frame) frame = window->window();
    if (!check(frame->windowFlags() & Qt::WindowCloseButtonHint || frame->windowFlags() & Qt::WindowSystemMenuHint,
               QStringLiteral("the frame of %1 has a close box").arg(window->objectName())))
        return false;
    frame->close();
    settle();
    return true;
}

bool Walk::frame_menu(QWidget* window, const QString& command)
{
    QMdiSubWindow* frame = qd::ui::mdi_frame_of(window);
    QMenu* menu = frame ? frame->systemMenu() : nullptr;
    if (!check(menu, QStringLiteral("the frame of %1 has its menu").arg(window ? window->objectName() : QString())))
        return false;
    // The toolkit's own captions of the menu, in the interface language.
    const std::map<QString, const char*> sources = {
        {"Restore", "&Restore"}, {"Minimize", "Mi&nimize"}, {"Maximize", "Ma&ximize"}, {"Close", "&Close"}};
    const auto source = sources.find(command);
    if (!check(source != sources.end(), QStringLiteral("a command of a frame's menu: \"%1\"").arg(command))) return false;
    // The caption is compared both as written in the toolkit and as translated in its own context,
    // so the English command names work whichever translation is installed.
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == source->second || a->text() == QCoreApplication::translate("QMdiSubWindow", source->second))
            found = a;
    if (!check(found && found->isEnabled(), QStringLiteral("the frame's menu offers \"%1\"").arg(command))) return false;
    found->trigger();
    settle();
    return true;
}

void Walk::keys(QWidget* window, const QKeySequence& keys)
{
    // Without an active window Qt reports no focus widget, and the keys would have no proper
    // target.
    QApplication::setActiveWindow(main_);
    QWidget* focus = QApplication::focusWidget();
    // Focus already inside the window is left where it is, so keys go on in the box the walk was
    // using. Otherwise the window takes it, and with no focus at all the keys go to the main
    // window.
    if (window && (!focus || (focus != window && !window->isAncestorOf(focus)))) {
        window->setFocus(Qt::OtherFocusReason);
        focus = QApplication::focusWidget();
    }
    QTest::keySequence(focus ? focus : static_cast<QWidget*>(main_), keys);
    settle();
}

bool Walk::main_close_box()
{
    if (!check(main_ && main_->isVisible(), "the main window shows")) return false;
    QCloseEvent close;
    // Sent to the native window when there is one, which is the way a close from the window system
    // arrives. The result tells whether the main window went; staying open is not recorded as a
    // failure, since a walk may expect the program to refuse.
    if (QWindow* native = main_->windowHandle())
        QCoreApplication::sendEvent(native, &close);
    else
        QCoreApplication::sendEvent(main_, &close);
    settle();
    return !main_->isVisible();
}

bool Walk::type(QWidget* box, const QString& text, bool leave)
{
    if (!check(box && box->isVisible() && box->isEnabled(), QStringLiteral("the box for \"%1\" is shown and enabled").arg(text)))
        return false;
    QWidget* target = box;
    // An editable combo box takes its text in an inner line edit, so the keys go there.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit()) target = combo->lineEdit();
    if (QWidget* w = box->window()) {
        w->activateWindow();
        // Keyboard focus takes effect in the active window only, so activation has to come before
        // setFocus.
        QApplication::setActiveWindow(w);
    }
    target->setFocus(Qt::MouseFocusReason);
    settle();
    // Selects and deletes what the box holds, so the new text replaces the old one and is not
    // added to it.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    // Letters outside ASCII as the keyboard sends them: a key event with
    // the character as its text.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) QTest::keyClick(target, ch.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Tab moves the focus on, so whatever the program does when a box is left happens now. Pass
    // false for leave to look at the box while it is still being edited.
    if (leave) QTest::keyClick(target, Qt::Key_Tab);
    settle();
    return true;
}

void Walk::key(QWidget* target, int k)
{
    QTest::keyClick(target, static_cast<Qt::Key>(k));
    settle();
}

// Picks the entry with the mouse in the opened list. Setting the index in code would not emit the
// signals Qt keeps for a user's choice, and the program's reaction to them would go untested.
bool Walk::choose(QWidget* box, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(box);
    if (!check(combo && combo->isVisible() && combo->isEnabled(), QStringLiteral("the list for \"%1\" is shown and enabled").arg(text)))
        return false;
    const int i = combo->findText(text);
    if (!check(i >= 0, QStringLiteral("the list offers \"%1\"").arg(text))) return false;
    combo->showPopup();
    settle();
    QAbstractItemView* view = combo->view();
    // The row found in the combo box is turned into an index of the view, using the column the
    // combo shows and the root of its list.
    const QModelIndex ix = view->model()->index(i, combo->modelColumn(), view->rootIndex());
    view->scrollTo(ix);
    settle();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(ix).center());
    settle();
    // A click that was accepted closes the list. One that missed leaves it open, where it would
    // catch later input; the check below then reports the wrong entry.
    if (view->isVisible()) combo->hidePopup();
    return check_equal(combo->currentText(), text, "the entry chosen in the list");
}

// Describes the visible controls, one per line, for working out a failed walk. A line reads like
// QPushButton cmdOk "OK" (disabled). Widgets of other kinds are skipped, and texts are cut at 80
// characters.
QString Walk::inventory(QWidget* window) const
{
    QStringList out;
    if (!window) return {};
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(c)) text = cb->currentText() + QStringLiteral(" [%1 entries]").arg(cb->count());
        else if (!qobject_cast<qd::ui::FlexGrid*>(c) && !qobject_cast<qd::ui::ListView*>(c)) continue;
        // Grids and lists pass through the chain above without a text and get their size here in
        // place of their contents.
        if (auto* g = qobject_cast<qd::ui::FlexGrid*>(c)) text = QStringLiteral("%1 x %2").arg(g->Rows()).arg(g->Cols());
        if (auto* l = qobject_cast<qd::ui::ListView*>(c)) text = QStringLiteral("%1 items").arg(l->count());
        out << QStringLiteral("%1 %2 \"%3\"%4").arg(QString::fromLatin1(c->metaObject()->className()), c->objectName(),
                                                     text.left(80), c->isEnabled() ? "" : " (disabled)");
    }
    return out.join('\n');
}

QString Walk::text(QWidget* window, const QString& name) const
{
    QWidget* c = control(window, name);
    if (!c) return {};
    if (auto* cb = qobject_cast<QComboBox*>(c)) return cb->currentText();
    // Read as a property, so labels, line edits and buttons need no cast. A widget without such a
    // property gives an empty string.
    return c->property("text").toString();
}

bool Walk::check_text(QWidget* window, const QString& name, const QString& expected, const QString& what)
{
    if (!check(control(window, name), QStringLiteral("%1 shows %2").arg(window ? window->objectName() : "no window", name)))
        return false;
    // The text shown is trimmed but the expected one is not, so it has to be given without outer
    // blanks.
    return check_equal(text(window, name).trimmed(), expected, what.isEmpty() ? name : what + " (" + name + ")");
}

QWidget* Walk::control(QWidget* window, const QString& name) const
{
    return window ? window->findChild<QWidget*>(name) : nullptr;
}

// --- boxes ------------------------------------------------------------------------

void Walk::expect_message(const QString& contains, int answer, std::function<void()> look)
{
    // The values fill the entry in the order kind, text to look for, answer, text to return,
    // repeat, look. An answer of 0 leaves the box to its Escape answer, or to its default button
    // if it has none.
    services_->expected.push_back({"message_box", contains, answer, {}, false, std::move(look)});
}

void Walk::expect_input(const QString& contains, const QString& typed)
{
    services_->expected.push_back({"input_box", contains, 0, typed});
}

void Walk::expect_open_file(const QString& path)
{
    // No caption is named, so the next chooser of this kind takes the path. Several calls are
    // answered in the order they were added.
    services_->expected.push_back({"choose_open_file", {}, 0, path});
}

void Walk::expect_save_file(const QString& path)
{
    services_->expected.push_back({"choose_save_file", {}, 0, path});
}

void Walk::expect_folder(const QString& path)
{
    services_->expected.push_back({"choose_folder", {}, 0, path});
}

void Walk::allow_messages(const QString& contains, int answer)
{
    // A repeating entry may answer many boxes or none and is never reported as missing. Being
    // matched in order, it also takes a box meant for a single expectation added after it with a
    // matching text, and that one is then reported as not having come. Add the single ones first.
    services_->expected.push_back({"message_box", contains, answer, {}, true});
}

void Walk::forget_allowed_messages()
{
    std::erase_if(services_->expected, [](const WalkServices::Expected& e) { return e.repeat; });
}

std::vector<WalkServices::Seen> Walk::take_seen()
{
    // Returns what came since the last call; the full history stays in place for messages_seen and
    // check_language.
    std::vector<WalkServices::Seen> out(services_->seen.begin() + static_cast<std::ptrdiff_t>(seen_taken_),
                                        services_->seen.end());
    seen_taken_ = services_->seen.size();
    // Taking the records hands their judgement to the caller, so check_screen no longer reports
    // the unexpected ones among them.
    services_->unexpected.clear();
    return out;
}

// Covers the whole walk, including boxes that take_seen has already returned.
QStringList Walk::messages_seen() const
{
    QStringList out;
    for (const WalkServices::Seen& s : services_->seen)
        if (s.kind == "message_box") out << s.prompt;
    return out;
}

// --- printouts and pictures ---------------------------------------------------------

std::vector<Printout> Walk::take_printouts()
{
    std::vector<Printout> out;
    if (!printer_) return out;
    const auto& ops = printer_->ops();
    std::vector<print::TextOp> texts;
    QStringList images;
    std::vector<Printout::Picture> pictures;
    print::Orientation orientation = print::Orientation::Portrait;
    // The pixels of the n-th image ever drawn are the printer's n-th kept image.
    std::size_t image_number = 0;
    // The images before the starting point are counted again on each call, because the kept pixels
    // are numbered over the whole log. After two images in earlier documents, the next one uses
    // entry 2.
    for (std::size_t i = 0; i < printed_ops_; ++i)
        if (std::holds_alternative<print::ImageOp>(ops[i])) ++image_number;
    const print::PageSize portrait = print::RecordingSurface::default_page();
    bool open = false;
    for (std::size_t i = printed_ops_; i < ops.size(); ++i) {
        const print::RecordedOp& op = ops[i];
        if (const auto* b = std::get_if<print::BeginDocOp>(&op)) {
            texts.clear();
            images.clear();
            pictures.clear();
            orientation = b->orientation;
            open = true;
        } else if (const auto* pb = std::get_if<print::PageBreakOp>(&op)) {
            // Orientation can change within a document, so it is followed here and applied to the
            // pictures that come after.
            orientation = pb->orientation;
        } else if (const auto* t = std::get_if<print::TextOp>(&op)) {
            texts.push_back(*t);
        } else if (const auto* im = std::get_if<print::ImageOp>(&op)) {
            images << QStringLiteral("%1 x %2").arg(im->pixel_width).arg(im->pixel_height);
            Printout::Picture pic;
            pic.placement = *im;
            // The default page is upright, so a landscape page is the same size with its sides
            // swapped.
            pic.page = orientation == print::Orientation::Portrait ? portrait
                                                                   : print::PageSize{portrait.height, portrait.width};
            // A picture for which no pixels were kept is still listed, with its placement and page
            // but an empty image.
            if (image_number < printer_->images().size()) pic.pixels = printer_->images()[image_number];
            ++image_number;
            pictures.push_back(std::move(pic));
        } else if (std::holds_alternative<print::EndDocOp>(op) || std::holds_alternative<print::KillDocOp>(op)) {
            Printout p = read_document(texts);
            // Tells a document that was completed from one the program cancelled; both are
            // returned.
            p.ended = std::holds_alternative<print::EndDocOp>(op);
            p.images = images;
            p.pictures = std::move(pictures);
            out.push_back(p);
            texts.clear();
            images.clear();
            // The vector was moved from above, which leaves its contents unspecified, so clearing
            // it gives the next document a known empty start.
            pictures.clear();
            open = false;
        }
    }
    // A document still being printed is returned with what it has so far. The position then moves
    // past it, so later output is not joined to this part: call this after the document has ended
    // to get it whole.
    if (open) {
        Printout p = read_document(texts);
        p.images = images;
        p.pictures = std::move(pictures);
        out.push_back(p);
    }
    printed_ops_ = ops.size();
    return out;
}

void Walk::picture(const QString& suffix)
{
    const QByteArray dir = qgetenv("QD_WALK_SCREENS");
    // Pictures are taken only when the environment variable names a folder, so ordinary runs write
    // no files.
    if (dir.isEmpty() || !main_) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    // Step 3 named "File > Lingua" in a walk called menus gives menus-03-File_Lingua.png. The
    // two-digit number keeps the files in step order, and each run of other characters becomes one
    // underscore.
    QString file = QStringLiteral("%1/%2-%3-%4%5.png")
                       .arg(QString::fromLocal8Bit(dir), name_)
                       .arg(step_number_, 2, 10, QChar('0'))
                       .arg(QString(step_).replace(QRegularExpression("[^A-Za-z0-9]+"), "_"))
                       .arg(suffix.isEmpty() ? QString() : "-" + suffix);
    QPixmap shot;
    // Under X11 the whole screen is taken, which includes pop-ups and separate windows. Elsewhere
    // the main window draws itself, so only its own contents appear.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen())
        shot = QGuiApplication::primaryScreen()->grabWindow(0);
    else
        shot = main_->grab();
    shot.save(file);
}

}  // namespace qd::walks
