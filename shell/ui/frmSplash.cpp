#include "shell/ui/frmSplash.h"

#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/program_start.h"
#include "shell/ui/translate_captions.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

using qd::ui::move_twips;
using qd::shell::ui::tr_text;

namespace {
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kDarkBlue = qRgb(0, 0, 192);

void set_fore(QLabel* l, QRgb c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(c));
    l->setPalette(p);
    l->setProperty("fore_color", static_cast<uint>(c));
}

bool is_character_key(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        return true;
    default:
        return !k->text().isEmpty() && k->text().at(0).isPrint();
    }
}
}  // namespace

QPixmap frmSplash::background_picture(bool english)
{
    QPixmap pm(qd::ui::twips_to_px(9000), qd::ui::twips_to_px(6090));
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0, 40, 140));
    g.setColorAt(1, QColor(0, 10, 60));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    for (int i = 0; i < 12; ++i)
        p.drawEllipse(QPoint(pm.width() * 3 / 4, pm.height() / 2), 40 + i * 30, 40 + i * 30);
    // A light strip behind the blinking version line (dark blue and red).
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 235, 255));
    p.drawRoundedRect(QRectF(qd::ui::twips_to_px(120), qd::ui::twips_to_px(60), qd::ui::twips_to_px(4770),
                             qd::ui::twips_to_px(420)),
                      6, 6);
    p.setPen(Qt::white);
    QFont title("Arial", 40, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, pm.height() / 4, pm.width(), 80), Qt::AlignCenter, "Quadrivo Orbis 2012");
    QFont sub("Arial", 14);
    p.setFont(sub);
    p.drawText(QRect(0, pm.height() / 4 + 90, pm.width(), 40), Qt::AlignCenter,
               english ? "Football and race betting systems" : "Sistemi per scommesse su calcio e corse");
    return pm;
}

QPixmap frmSplash::updater_picture(bool english)
{
    QPixmap pm(qd::ui::twips_to_px(1500), qd::ui::twips_to_px(600));
    pm.fill(QColor(0, 90, 200));
    QPainter p(&pm);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, english ? "Software update" : "Aggiornamento software");
    return pm;
}

QString frmSplash::version_text()
{
    return QStringLiteral("2012.1.0");
}

frmSplash::frmSplash(Mode mode, QWidget* parent) : qd::ui::Form("frmSplash", parent), mode_(mode)
{
    // Deleted when unloaded, as every window is, never by its close alone:
    // a close under one of its handlers leaves it until the handler returns.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    resize(qd::ui::twips_to_px(9000), qd::ui::twips_to_px(6090));
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    Command1 = new QPushButton("Entra", this);
    Command1->setObjectName("Command1");
    Command1->setFont(f);
    move_twips(Command1, 7755, 5400, 930, 375);
    lblVersion = new QLabel("Versione", this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setFont(f);
    set_fore(lblVersion, kDarkBlue);
    move_twips(lblVersion, 210, 105, 4590, 330);
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setCursor(Qt::PointingHandCursor);
    move_twips(Image2, 6000, 5280, 1500, 600);
    Image2->hide();
    Timer2 = new QTimer(this);
    Timer2->setSingleShot(true);
    Timer2->setInterval(25000);
    Timer3 = new QTimer(this);
    Timer3->setInterval(500);
    connect(Command1, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &frmSplash::Command1_Click));
    connect(Timer2, &QTimer::timeout, this, qd::shell::ui::guarded(this, &frmSplash::Command1_Click));
    connect(Timer3, &QTimer::timeout, this, &frmSplash::Timer3_Timer);

    // Initialisation: captions and, in English, the English pictures.
    qd::shell::ui::translate_captions(this, false);
    set_pictures();

    // Loading: the main window (hidden), the button's skin, the version line.
    MDIForm1* main = MDIForm1::instance();
    if (!main) {
        main = new MDIForm1();
        main->load();
    }
    main->Skin2.ApplySkin(Command1);
    set_version_line();
    lblVersion->setProperty("qd_no_translate", true);
    if (mode_ == Mode::About) qd::shell::ui::set_caption(Command1, "Esci");

    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    Timer2->start();
    Timer3->start();
}

frmSplash::~frmSplash() = default;

void frmSplash::set_pictures()
{
    const bool english = mod_var::current_language == "inglese";
    background_ = background_picture(english);
    Image2->setPixmap(updater_picture(english));
}

void frmSplash::set_version_line()
{
    qd::shell::ui::set_caption(lblVersion, "Versione");
    lblVersion->setText(lblVersion->text() + " " + version_text());
}

void frmSplash::translate_texts()
{
    // The About window open while the language is switched.
    set_pictures();
    set_version_line();
    update();
}

void frmSplash::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 255));
    p.drawPixmap(0, 0, background_);
    qd::ui::Form::paintEvent(e);
}

void frmSplash::Timer3_Timer()
{
    const uint c = lblVersion->property("fore_color").toUInt();
    set_fore(lblVersion, c == kRed ? kDarkBlue : kRed);
}

void frmSplash::Command1_Click()
{
    Timer2->stop();
    if (Command1->text() == tr_text(std::string_view("Entra"))) enter_program();
    Unload();
}

void frmSplash::enter_program()
{
    // Called from a button, a timer or a key: the start routine's errors stop
    // here. A program whose main window cannot be shown says why and ends.
    if (!qd::shell::ui::run_handler(this, [] { qd::shell::ui::start_main_program(); })) QApplication::quit();
}

void frmSplash::key_entered()
{
    const bool enter = Command1->text() == tr_text(std::string_view("Entra"));
    Unload();
    if (enter) enter_program();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Image2 && e->type() == QEvent::MouseButtonPress) {
        qd::shell::ui::run_handler(this, [this] { Image2_Click(); });
        return true;
    }
    if (e->type() == QEvent::KeyPress && is_character_key(static_cast<QKeyEvent*>(e))) {
        qd::shell::ui::run_handler(this, [this] { key_entered(); });
        return true;
    }
    return qd::ui::Form::eventFilter(watched, e);
}

void frmSplash::keyPressEvent(QKeyEvent* e)
{
    if (is_character_key(e)) {
        qd::shell::ui::run_handler(this, [this] { key_entered(); });
        return;
    }
    qd::ui::Form::keyPressEvent(e);
}

void frmSplash::Form_Unload(bool&)
{
    Timer2->stop();
    Timer3->stop();
}

void frmSplash::Image2_Click()
{
    const QString exe = qd::ui::program_folder() + "/" + qd::shell::web::kUpdaterProgram;
    if (!QFile::exists(exe)) return;
    qd::ui::activate_or_launch("Quadrivo Orbis - Aggiornamento software", qd::shell::web::kUpdaterProgram);
    QApplication::quit();
}
