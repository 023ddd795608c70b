#include "shell/ui/ZbProgress.h"

#include "platform/ui/twips.h"
#include "shell/ui/translate_captions.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

using qd::ui::twips_to_px;

namespace {
QLabel* message_label(QWidget* parent, const char* name, const QString& text, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(align);
    l->setStyleSheet("color: white; background: transparent;");
    QFont f("Verdana");
    f.setPointSizeF(8.25);
    l->setFont(f);
    l->hide();
    return l;
}
}  // namespace

QPixmap ZbProgress::band_picture()
{
    QImage img(835, 256, QImage::Format_RGB32);
    const QColor a(0x33, 0x66, 0xFF), b(0x98, 0xCB, 0xFF);
    for (int x = 0; x < img.width(); ++x) {
        // 0 at both ends and in the middle, 1 at a quarter and three quarters.
        const double t = 0.5 - 0.5 * std::cos(4.0 * M_PI * x / (img.width() - 1));
        QColor c = QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                                    a.greenF() + (b.greenF() - a.greenF()) * t,
                                    a.blueF() + (b.blueF() - a.blueF()) * t);
        for (int y = 0; y < img.height(); ++y) img.setPixelColor(x, y, c);
    }
    return QPixmap::fromImage(img);
}

ZbProgress::ZbProgress(QWidget* parent) : QWidget(parent)
{
    Picture2 = new QWidget(this);
    Picture2->setObjectName("Picture2");
    Picture2->setStyleSheet("#Picture2 { background: #6273EC; }");
    Picture2->setAttribute(Qt::WA_StyledBackground);
    lblMinMessage = message_label(Picture2, "lblMinMessage", MinMessage(), Qt::AlignCenter);
    lblMessage = message_label(Picture2, "lblMessage", MaxMessage(), Qt::AlignCenter);
    lblValue = message_label(Picture2, "lblValue", "0", Qt::AlignRight | Qt::AlignVCenter);
    lblPercent = message_label(Picture2, "lblPercent", "%", Qt::AlignCenter);
    lblValue->setProperty("qd_no_translate", true);
    lblPercent->setProperty("qd_no_translate", true);
    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Picture1->setStyleSheet("#Picture1 { background: white; }");
    Picture1->setAttribute(Qt::WA_StyledBackground);
    const QPixmap band = band_picture();
    picMove = new QLabel(Picture1);
    picMove->setObjectName("picMove");
    picMove->setPixmap(band);
    picMove2 = new QLabel(Picture1);
    picMove2->setObjectName("picMove2");
    picMove2->setPixmap(band);
    const int bw = twips_to_px(qd::shell::ProgressModel::kBandWidth);
    picMove->setGeometry(0, 0, bw, band.height());
    picMove2->setGeometry(bw, 0, bw, band.height());
    Timer1 = new QTimer(this);
    Timer1->setInterval(model_.interval());
    connect(Timer1, &QTimer::timeout, this, &ZbProgress::Timer1_Timer);
    setFixedHeight(twips_to_px(qd::shell::ProgressModel::kHeight));
    show_messages();
    sync();
}

void ZbProgress::Timer1_Timer()
{
    model_.tick();
    picMove->move(twips_to_px(model_.move_left()), 0);
    picMove2->move(twips_to_px(model_.move2_left()), 0);
}

void ZbProgress::sync()
{
    lblValue->setText(QString::number(model_.value()));
    lblMessage->setVisible(model_.max_message_visible());
    lblMinMessage->setVisible(model_.min_message_visible());
    Timer1->setInterval(model_.interval());
    if (model_.enabled() && !Timer1->isActive()) Timer1->start();
    if (!model_.enabled()) Timer1->stop();
}

void ZbProgress::setInterval(int ms) { model_.set_interval(ms); sync(); }
void ZbProgress::setValue(long long v) { model_.set_value(v); sync(); }
void ZbProgress::setEnabled(bool on) { model_.set_enabled(on); sync(); }
void ZbProgress::setMaxValue(long long v) { model_.set_max_value(v); sync(); }
void ZbProgress::setMinValue(long long v) { model_.set_min_value(v); sync(); }
// The message labels hold the messages; the host window's caption
// translation turns them into the interface language, and the label keeps
// that text until a message is set again.
void ZbProgress::show_messages()
{
    const QString max = MaxMessage(), min = MinMessage();
    qd::shell::ui::set_caption_source(lblMessage, max);
    qd::shell::ui::set_caption_source(lblMinMessage, min);
}

void ZbProgress::setMaxMessage(const QString& m) { model_.set_max_message(m.toStdString()); show_messages(); sync(); }
void ZbProgress::setMinMessage(const QString& m) { model_.set_min_message(m.toStdString()); show_messages(); sync(); }

void ZbProgress::read_properties(const std::map<std::string, std::string>& stored)
{
    model_.read_properties(stored);
    show_messages();
    sync();
}

void ZbProgress::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int w_tw = static_cast<int>(qd::ui::px_to_twips(width()));
    auto lay = qd::shell::ProgressModel::layout_for(w_tw);
    Picture2->setGeometry(0, 0, width(), twips_to_px(255));
    Picture1->setGeometry(0, twips_to_px(240), width(), twips_to_px(225));
    lblValue->setGeometry(0, 0, twips_to_px(lay.value_width), twips_to_px(195));
    lblPercent->setGeometry(twips_to_px(lay.percent_left), 0, twips_to_px(180), twips_to_px(195));
    lblMessage->setGeometry(0, 0, twips_to_px(lay.message_width), twips_to_px(195));
    lblMinMessage->setGeometry(0, 0, twips_to_px(lay.message_width), twips_to_px(195));
}
