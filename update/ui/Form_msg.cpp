#include "update/ui/Form_msg.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/twips.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

using qd::ui::move_twips;

Form_msg::Form_msg(QWidget* parent) : qd::ui::Form("Form_msg", parent)
{
    // A fixed dialog without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Messaggio");
    setFixedSize(qd::ui::twips_to_px(4680), qd::ui::twips_to_px(2625));
    txtmessaggio = new QTextEdit(this);
    txtmessaggio->setObjectName("txtmessaggio");
    txtmessaggio->setReadOnly(true);
    txtmessaggio->setAcceptRichText(false);
    move_twips(txtmessaggio, 180, 120, 4320, 1800);
    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    move_twips(Command1, 1733, 2025, 1215, 495);
    connect(Command1, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_msg::Command1_Click));
    // Escape closes the message as its OK does, as a message box's does.
    qd::ui::set_cancel_button(this, Command1);
    // A message for the user to read and close, as a message box is: its
    // OK holds the focus when the window shows, so Return closes it.
    Command1->setFocus(Qt::OtherFocusReason);

    // Initialisation: the captions, then the window's caption, translated.
    qd::shell::ui::translate_captions(this);
    // Load: skinned by the main window's skin object, the text box apart.
    if (MDIForm1* main = MDIForm1::instance()) {
        main->Skin2.ApplySkin(this);
        main->Skin2.ApplySkinControl(txtmessaggio);
    }
}

void Form_msg::Command1_Click()
{
    Unload();
}

void Form_msg::show_message(const std::string& message)
{
    QPointer<Form_msg> w = new Form_msg();
    w->txtmessaggio->setPlainText(QString::fromStdString(message));
    if (QScreen* s = QGuiApplication::primaryScreen()) w->move(s->geometry().center() - w->rect().center());
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(w.data(), &qd::ui::Form::Unloaded, &loop, &QEventLoop::quit);
    QObject::connect(w.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    if (w && w->is_loaded()) loop.exec();
}
