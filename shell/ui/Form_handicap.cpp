#include "shell/ui/Form_handicap.h"

#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"

using qd::ui::move_twips;

Form_handicap::Form_handicap(QWidget* parent) : qd::ui::Form("Form_handicap", parent)
{
    // Initialize: the layout, then the captions translated.
    // A title bar to move the window by, without control box: the window is
    // left by its own buttons.
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Configurazione Handicap");
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    resize(qd::ui::twips_to_px(5445), qd::ui::twips_to_px(2385));

    Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    Frame1->setAttribute(Qt::WA_StyledBackground);
    Frame1->setStyleSheet("#Frame1 { background: #D2D7F2; }");
    move_twips(Frame1, 150, 165, 5130, 1455);
    Label2 = new QLabel("  Applicare Handicap a ...", Frame1);
    Label2->setObjectName("Label2");
    Label2->setStyleSheet("background: #C0FFC0; color: #000080; border: 1px solid black;");
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    move_twips(Label2, 150, 180, 3015, 1125);
    Label1 = new QLabel("  Valore  Handicap", Frame1);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("background: #FFFFC0; color: #000080; border: 1px solid black;");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    move_twips(Label1, 3210, 180, 1725, 1125);
    const char* options[2] = {"Squadra in casa", "Squadra fuori casa"};
    for (int i = 0; i < 2; ++i) {
        Shape1[i] = new QWidget(Frame1);
        Shape1[i]->setObjectName(QString("Shape1_%1").arg(i));
        Shape1[i]->setAttribute(Qt::WA_StyledBackground);
        Shape1[i]->setStyleSheet(QString("#Shape1_%1 { background: #00FF00; }").arg(i));
        move_twips(Shape1[i], 225, i == 0 ? 465 : 870, 2715, 345);
        Option1[i] = new QRadioButton(options[i], Frame1);
        Option1[i]->setObjectName(QString("Option1_%1").arg(i));
        Option1[i]->setStyleSheet("background: #00FF00; color: #000080;");
        move_twips(Option1[i], 315, i == 0 ? 480 : 885, 2610, 315);
        Shape2[i] = new qd::ui::Shape(Frame1);
        Shape2[i]->setObjectName(QString("Shape2_%1").arg(i));
        Shape2[i]->setBorderColor(QColor(0, 0, 0xC0));
        Shape2[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    move_twips(Shape2[0], 150, 180, 3015, 1125);
    move_twips(Shape2[1], 3210, 180, 1725, 1125);
    Option1[0]->setChecked(true);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName("Combo1");
    Combo1->setStyleSheet("color: #000080;");
    for (const char* v : qd::shell::kHandicapValues) Combo1->addItem(v);
    Combo1->setCurrentIndex(-1);
    move_twips(Combo1, 3420, 780, 1275, 360);
    Shape3 = new qd::ui::Shape(Frame1);
    Shape3->setObjectName("Shape3");
    Shape3->setBorderColor(QColor(0, 0, 0xC0));
    Shape3->setLineWidth(2);
    Shape3->setAttribute(Qt::WA_TransparentForMouseEvents);
    cmdannulla = new QPushButton("&Annulla", this);
    cmdannulla->setObjectName("cmdannulla");
    move_twips(cmdannulla, 165, 1785, 2355, 420);
    cmdconferma = new QPushButton("&Conferma", this);
    cmdconferma->setObjectName("cmdconferma");
    move_twips(cmdconferma, 2925, 1785, 2355, 420);
    connect(cmdconferma, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_handicap::cmdconferma_Click));
    connect(cmdannulla, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_handicap::cmdannulla_Click));
    // Escape leaves the handicap as "Annulla" does.
    qd::ui::set_cancel_button(this, cmdannulla);
    qd::shell::ui::translate_captions(this);

    // Load.
    MDIForm1* main = MDIForm1::instance();
    if (main) {
        main->attach_child(this);
        main->Skin2.ApplySkin(this);
        main->Skin2.ApplySkinControl(Frame1);
    }
    mod_dichiarazioni::fit_shape_to_frame(Shape3, Frame1);
    Shape3->lower();
    stored_ = qd::shell::read_handicap(file_path());
    // Without a readable hnd.dat the window opens on the default setting.
    const qd::shell::HandicapSetting s = stored_.value_or(qd::shell::HandicapSetting{});
    Option1[s.side == 1 ? 0 : 1]->setChecked(true);
    Combo1->setCurrentIndex(qd::shell::handicap_index(s.value));
    mod_dichiarazioni::center_in_main_window(this);
}

std::string Form_handicap::file_path() const
{
    return mod_var::archive_folder + "hnd.dat";
}

void Form_handicap::close_window()
{
    qd::ui::RedrawFreeze freeze(MDIForm1::instance());
    Unload();
    qd::ui::do_events();
}

void Form_handicap::cmdconferma_Click()
{
    try {
        qd::shell::write_handicap(file_path(), Option1[0]->isChecked(),
                                  qd::shell::handicap_value_to_store(Combo1->currentIndex(), stored_));
    } catch (const std::exception& e) {
        // The setting stays as it was and the window stays open.
        qd::ui::MsgBox(qd::shell::ui::tr_text(std::string_view("Impossibile salvare la configurazione dell'handicap.")) +
                           "\n" + qd::ui::write_failure_sentence(e, QStringLiteral("hnd.dat")) + ".",
                       qd::ui::vbExclamation, QString::fromStdString(mod_var::program_title()), this);
        return;
    }
    close_window();
}

void Form_handicap::cmdannulla_Click()
{
    close_window();
}

void Form_handicap::Form_Unload(bool&)
{
    // The main menus come back with the window's unloading (MDIForm1::update_main_menus).
}
