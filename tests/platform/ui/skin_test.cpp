/*
 * Applies a Skin to a window and measures what its controls then look like. One test grabs check
 * boxes and option buttons as images and counts indicator pixels that stand out from the
 * background; the other asks the style how much room a push button leaves its caption. The skin
 * goes on the window before the controls exist, so they have to pick it up from their parent.
 */
#include "platform/ui/skin.h"

#include <QCheckBox>
#include <QPushButton>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using qd::ui::Skin;

namespace {

// Pixels of the indicator's rectangle that differ from the control's
// background (its pixel at the far right, away from indicator and text).
int indicator_pixels(QAbstractButton* b, QStyle::SubElement element) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    // Clipped to the control, so the loops below never read outside the grabbed image.
    const QRect indicator = b->style()->subElementRect(element, &opt, b).intersected(b->rect());
    const QImage image = b->grab().toImage();
    const QRgb back = image.pixel(image.width() - 2, image.height() / 2);
    int n = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
        for (int x = indicator.left(); x <= indicator.right(); ++x) n += image.pixel(x, y) != back;
    return n;
}

}  // namespace

TEST(Skin, check_boxes_and_option_buttons_draw_their_box_ticked_unticked_and_disabled) {
    const Skin skin(Skin::Kind::ChildWindow);
    // A light and a dark panel colour are both tried, since an indicator visible on one may vanish
    // on the other.
    for (const char* back : {"", "QWidget#panel { background: #D2D7F2; }", "QWidget#panel { background: #000080; }"}) {
        QWidget window;
        skin.ApplySkin(&window);
        auto* panel = new QWidget(&window);
        panel->setObjectName("panel");
        // Makes the panel paint its style sheet background, so the controls really lie on the
        // tested colour.
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(back);
        panel->setGeometry(0, 0, 300, 80);
        auto* check = new QCheckBox("Campionati", panel);
        check->setGeometry(10, 10, 200, 20);
        auto* option = new QRadioButton("Per data", panel);
        option->setGeometry(10, 40, 200, 20);
        window.resize(300, 80);
        window.show();
        for (bool enabled : {true, false})
            for (bool ticked : {false, true}) {
                check->setEnabled(enabled);
                option->setEnabled(enabled);
                check->setChecked(ticked);
                // Unticking works here because this is the only option button in the panel. With a
                // second one beside it, Qt would refuse to clear the ticked one, and the disabled,
                // unticked round would draw a ticked button.
                option->setChecked(ticked);
                EXPECT_GT(indicator_pixels(check, QStyle::SE_CheckBoxIndicator), 8)
                    << "check box, background '" << back << "', enabled " << enabled << ", ticked " << ticked;
                EXPECT_GT(indicator_pixels(option, QStyle::SE_RadioButtonIndicator), 8)
                    << "option button, background '" << back << "', enabled " << enabled << ", ticked " << ticked;
            }
    }
}

TEST(Skin, a_button_leaves_its_caption_the_room_of_its_width_less_a_small_padding) {
    const Skin skin(Skin::Kind::ChildWindow);
    QWidget window;
    skin.ApplySkin(&window);
    auto* b = new QPushButton("Partite in Gioco", &window);
    const int text = b->fontMetrics().horizontalAdvance(b->text());
    // The 14 spare pixels are for both sides together, so borders and padding may take 7 on each.
    b->setGeometry(0, 0, text + 14, 25);
    window.show();
    QStyleOptionButton opt;
    opt.initFrom(b);
    // initFrom copies the widget's state and rectangle but not its caption.
    opt.text = b->text();
    const QRect content = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    EXPECT_GE(content.width(), text);
}
