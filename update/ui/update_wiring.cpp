#include "update/ui/update_wiring.h"

#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_lock.h"
#include "shell/startup.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "update/ui/Form_msg.h"
#include "update/update_settings.h"

#include <QEventLoop>
#include <QtGlobal>

#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <QPointer>

using qd::shell::ui::tr_text;

namespace qd::update::ui {

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

bool shown(const QWidget* w)
{
    return w && !w->isHidden();
}

// The detail after a message's headline, in the user's language: each part
// translated with its values put in; the English detail goes to the log.
QString detail_text(const FailureDetail& d)
{
    if (!d.english.empty()) qWarning("archive update: %s", d.english.c_str());
    QStringList lines;
    for (const std::vector<UpdateMessage>& line : d.lines) {
        QStringList parts;
        for (const UpdateMessage& m : line) parts << qs(fill_message(tr_text(m.italian).toStdString(), m.values));
        lines << parts.join(": ");
    }
    return lines.join("\n");
}

// The headline, then the detail after an empty line when there is one.
QString with_detail(const QString& headline, const FailureDetail& d)
{
    const QString detail = detail_text(d);
    return detail.isEmpty() ? headline : headline + "\n\n" + detail;
}

class MainWindowView : public UpdateView {
public:
    explicit MainWindowView(MDIForm1& main) : m_(main) {}

    bool notice_visible() const override { return shown(m_.Picture1); }
    void set_notice_visible(bool on) override { m_.Picture1->setVisible(on); }
    void toggle_notice_text() override { m_.Label1->setVisible(m_.Label1->isHidden()); }
    bool progress_visible() const override { return shown(m_.Pct_big); }

    void show_progress(const std::string& text) override
    {
        // crea_progress: both labels as wide as the whole strip, centred;
        // the growing box empty and hidden; the strip shown.
        m_.Pct_big->show();
        const int w = m_.Pct_big->width();
        const int h = m_.Pct_big->height();
        for (QLabel* l : m_.lblprogress) {
            l->setText(tr_text(text));
            l->setGeometry(0, 0, w, h);
        }
        m_.pct_small->setGeometry(0, 0, 0, h);
        m_.pct_small->hide();
    }

    void set_progress(int done, int count, const std::string& text) override
    {
        m_.lblprogress[0]->setText(tr_text(text));
        m_.lblprogress[0]->show();
        m_.lblprogress[1]->show();
        m_.pct_small->show();
        if (count <= 0) return;  // the width cannot be computed
        const int w = m_.Pct_big->width();
        const int h = m_.Pct_big->height();
        m_.lblprogress[0]->setGeometry(0, 0, w, h);
        m_.lblprogress[1]->setGeometry(0, 0, w, h);
        // More blocks than the header states: the bar stops at the strip's end.
        const float width = static_cast<float>(w) / static_cast<float>(count) * static_cast<float>(done);
        m_.pct_small->setGeometry(0, 0, std::min(w, static_cast<int>(width)), h);
    }

    void reset_progress_text() override { m_.lblprogress[1]->setText(tr_text("Download Aggiornamento.")); }
    void hide_progress() override { m_.Pct_big->hide(); }
    void set_update_caption(const rt::Date& last_update) override
    {
        m_.mnuaggiorna->setText(
            qs(applied_update_caption(last_update, [](std::string_view t) { return mod_var::translate_text(t); })));
    }
    void set_command_enabled(bool on) override { m_.mnuaggiorna->setEnabled(on); }

    void set_check_timer(bool on) override
    {
        if (on) m_.Timer1->start();
        else m_.Timer1->stop();
    }

    void show_download_failure(const UpdateMessage& reason) override
    {
        // No title of its own: the application's title.
        // Both sentences in the user's language, then why, after an empty line.
        QString text = tr_text(download_failure_first) + " " + tr_text(download_failure_second);
        if (!reason.italian.empty())
            text += "\n\n" + qs(fill_message(tr_text(reason.italian).toStdString(), reason.values));
        qd::ui::MsgBox(text, qd::ui::vbOKOnly, QString(), &m_);
    }

    void show_update_failure(const FailureDetail& detail) override
    {
        const std::string_view headline = detail.busy        ? folder_busy_message
                                          : detail.read_only ? folder_read_only_message
                                          : detail.disk_full ? folder_full_message
                                                             : update_failure_message;
        qd::ui::MsgBox(with_detail(tr_text(headline), detail), qd::ui::vbExclamation, qs(mod_var::program_title()),
                       &m_);
    }

    void show_update_warning(const FailureDetail& detail, bool unfinished) override
    {
        qd::ui::MsgBox(with_detail(tr_text(update_warning_message), detail) +
                           (unfinished ? "\n\n" + tr_text(update_pending_note) : QString()),
                       qd::ui::vbExclamation, qs(mod_var::program_title()), &m_);
    }

    void show_unfinished_update(const FailureDetail& detail) override
    {
        qd::ui::MsgBox(with_detail(tr_text(unfinished_update_message), detail), qd::ui::vbExclamation,
                       qs(mod_var::program_title()), &m_);
    }

    void show_address_refusal(const UpdateMessage& refusal) override
    {
        qd::ui::MsgBox(qs(fill_message(tr_text(refusal.italian).toStdString(), refusal.values)), qd::ui::vbExclamation,
                       qs(mod_var::program_title()), &m_);
    }

    void show_update_message(const std::string& message) override { Form_msg::show_message(message); }
    void process_events() override { qd::ui::do_events(); }

private:
    MDIForm1& m_;
};

// What the main window owns for the update.
struct Installed : QObject {
    std::unique_ptr<UpdateView> view;
    std::unique_ptr<NetworkUpdateDownloader> own_downloader;
    std::unique_ptr<UpdateController> controller;
};

QPointer<Installed> g_installed;

}  // namespace

std::unique_ptr<UpdateView> main_window_update_view(MDIForm1& main)
{
    return std::make_unique<MainWindowView>(main);
}

namespace {

// What the start's recovery could not do, until it is shown.
std::optional<FailureDetail>& unreported_recovery_failure()
{
    static std::optional<FailureDetail> failure;
    return failure;
}

}  // namespace

void recover_archive_update_at_start(const std::string& program_folder)
{
    std::optional<FailureDetail>& failure = unreported_recovery_failure();
    failure.reset();
    try {
        const RecoveryResult r = recover_update_at_start(qd::shell::archive_folder_of(program_folder));
        if (r.outcome != RecoveryOutcome::Clean) qInfo("%s", describe_recovery(r).c_str());
    } catch (const std::exception& e) {
        qWarning("archive update recovery: %s", e.what());
        failure = failure_detail(e);
        failure->english.clear();  // logged here already
    } catch (...) {
        qWarning("archive update recovery failed");
        failure = FailureDetail{};
    }
}

bool report_archive_recovery_at_start(QWidget* parent)
{
    std::optional<FailureDetail>& failure = unreported_recovery_failure();
    if (!failure) return false;
    const FailureDetail detail = *std::exchange(failure, std::nullopt);
    qd::ui::MsgBox(with_detail(tr_text(recovery_failure_message), detail), qd::ui::vbExclamation,
                   qs(mod_var::program_title()), parent);
    return true;
}

UpdateController* archive_update_controller()
{
    return g_installed ? g_installed->controller.get() : nullptr;
}

UpdateController* install_archive_update(MDIForm1& main, UpdateWiringOptions options)
{
    auto* inst = new Installed;
    inst->setParent(&main);
    inst->view = main_window_update_view(main);
    UpdateDownloader* downloader = options.downloader;
    if (!downloader) {
        inst->own_downloader = std::make_unique<NetworkUpdateDownloader>();
        downloader = inst->own_downloader.get();
    }
    UpdateSettings settings;
    settings.archive_folder = qd::shell::archive_folder_of(mod_var::program_folder);
    settings.program_folder = mod_var::program_folder;
    if (options.url.isEmpty()) {
        // The settings file's address and certificates, read once here at start.
        const UpdateAddress address = read_update_address(mod_var::program_folder, qd::shell::web::kUpdateFile);
        if (!address.note.empty()) qWarning("%s", address.note.c_str());
        if (!address.certificates_note.empty()) qWarning("%s", address.certificates_note.c_str());
        settings.url = address.url;
        // The update command says so each time it runs; the check stays silent.
        settings.address_refusal = address.refusal;
        settings.certificates_refusal = address.certificates_refusal;
        if (inst->own_downloader) inst->own_downloader->trust_certificates(address.certificates);
    } else {
        settings.url = options.url;
    }
    settings.creators = std::move(options.creators);
    settings.before_step = std::move(options.before_step);
    inst->controller = std::make_unique<UpdateController>(*inst->view, *downloader, std::move(settings),
                                                          main.mnuNotificaAggiornamenti->isChecked());
    UpdateController* c = inst->controller.get();
    g_installed = inst;

    // Every hook runs inside a Qt slot: nothing may escape. The timers' hooks
    // stay silent (a check ends without a word); the commands say what failed.
    main.on_update_check = [c] {
        try {
            c->check_tick();
        } catch (...) {
        }
    };
    main.on_update_blink = [c] {
        try {
            c->blink_tick();
        } catch (...) {
        }
    };
    main.on_create_progress = [c, m = &main] { qd::shell::ui::run_handler(m, [&] { c->create_progress(); }); };
    main.on_update_notifications = [c, m = &main](bool on) {
        qd::shell::ui::run_handler(m, [&] { c->set_notifications(on); });
    };
    // The command returns when the update has ended (the chooser reopens
    // itself after it); the window keeps painting and the timers keep firing
    // meanwhile. The three menus stay off while it runs.
    main.on_update_command = [c, m = &main] {
        qd::shell::ui::run_handler(m, [&] {
            bool done = false;
            QEventLoop loop;
            MDIForm1::MainMenusHold menus_off(m);
            const bool started = c->update_command([&] {
                done = true;
                loop.quit();
            });
            if (started && !done) loop.exec();
        });
    };
    return c;
}

}  // namespace qd::update::ui
