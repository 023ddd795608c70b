#include "shell/ui/form_ProgressBar.h"

#include "platform/ui/twips.h"
#include "shell/progress.h"
#include "shell/ui/translate_captions.h"

#include <QGuiApplication>
#include <QScreen>

using qd::ui::move_twips;

form_ProgressBar::form_ProgressBar(QWidget* parent) : qd::ui::Form("form_ProgressBar", parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle("Form1");
    setProperty("qd_no_translate", true);  // its caption "Form1" is never shown
    resize(qd::ui::twips_to_px(9375), qd::ui::twips_to_px(1155));
    Shape1 = new QWidget(this);
    Shape1->setObjectName("Shape1");
    Shape1->setAttribute(Qt::WA_StyledBackground);
    Shape1->setStyleSheet("#Shape1 { background: #FFFFC0; border: 3px solid black; }");
    move_twips(Shape1, 0, 0, 9375, 1095);
    Label52 = new QLabel("Elaborazione dati in corso attendere...", this);
    Label52->setObjectName("Label52");
    Label52->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label52->setFont(QFont("Arial", 12));
    Label52->setStyleSheet("background: transparent;");
    move_twips(Label52, 720, 120, 8175, 345);  // above the progress strip
    ZbProgress1 = new ZbProgress(this);
    ZbProgress1->setObjectName("ZbProgress1");
    ZbProgress1->read_properties({{"MaxMessage", "ELABORAZIONE COMPLETATA"},
                                  {"MinMessage", "VALORE MINIMO RAGGIUNTO"}});
    move_twips(ZbProgress1, 360, 480, 8655, 495);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &form_ProgressBar::Timer1_Timer);
    Timer1->start();

    // Centred on the screen, 800 twips above the middle.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const double sw = qd::ui::px_to_twips(s->geometry().width());
        const double sh = qd::ui::px_to_twips(s->geometry().height());
        move(qd::ui::twips_to_px(sw / 2 - 9375.0 / 2), qd::ui::twips_to_px(sh / 2 - 1155.0 / 2 - 800));
    }
}

void form_ProgressBar::showEvent(QShowEvent* e)
{
    qd::ui::Form::showEvent(e);
    qd::shell::ui::translate_captions(this);
}

void form_ProgressBar::Timer1_Timer()
{
    // Counts while the work runs, but never to the maximum: "ELABORAZIONE
    // COMPLETATA" is for the end of the work.
    ZbProgress1->setValue(qd::shell::busy_tick(ZbProgress1->Value(), ZbProgress1->MaxValue()));
}

void form_ProgressBar::Form_Unload(bool&)
{
    Timer1->stop();
    ZbProgress1->setValue(ZbProgress1->MaxValue());
}
