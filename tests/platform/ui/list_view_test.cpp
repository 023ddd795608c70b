/*
 * Drives a ListView through its public calls and reads back order, numbering, selection, signals,
 * widths and tooltips. The tests that need league rows load them with fill, while the tooltip test
 * builds its own narrow columns. Items are numbered from 1, but columns and sub-items count from
 * 0, with sub-item 0 being the item's own text. Tests that click or hover show the widget first,
 * because they take their positions from its layout.
 */
#include "platform/runtime/error.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qd::ui;

namespace {
// The league list: text = teams, 1 = short name, 2 = season, 3 = sort key.
struct League {
    const char* teams;
    const char* name;
    const char* season;
    const char* key;
};
// Columns get their widths in twips. The fourth has width 0, so it stays out of sight but can
// still serve as sort key 3.
void fill(ListView& lv, const std::vector<League>& rows) {
    lv.add_column("x0", "Squadre", 600);
    lv.add_column("x1", "Campionato", 1200);
    lv.add_column("x2", "Stagione", 1000);
    lv.add_column("x3", "Ordine", 0);
    for (const auto& r : rows) {
        ListItem* it = lv.add_item(r.teams);
        it->setSubItems(1, r.name);
        it->setSubItems(2, r.season);
        it->setSubItems(3, r.key);
    }
}
// Reads the short names from top to bottom, so the result shows the current row order.
std::vector<QString> names(const ListView& lv) {
    std::vector<QString> out;
    for (int i = 1; i <= lv.count(); ++i) out.push_back(lv.ListItems(i)->SubItems(1));
    return out;
}
}  // namespace

TEST(ListView, second_sort_keeps_the_first_order_among_equal_keys) {
    ListView lv;
    fill(lv, {{"20", "Ita - A", "2010/2011", "1"},
              {"20", "Eng - P", "2011/2012", "3"},
              {"18", "Ger - B", "2010/2011", "2"},
              {"20", "Ita - B", "2011/2012", "1"},
              {"20", "Spa - L", "2011/2012", "2"}});
    // Ascending on the hidden key gives Ita - A, Ita - B, Ger - B, Spa - L, Eng - P: the ties at 1
    // and at 2 stay in the order they were added.
    lv.setSortKey(3);
    lv.setSortOrder(lvwAscending);
    lv.setSorted(true);
    // Switching sorting off must leave the rows where they are, since this order is the input of
    // the second sort.
    lv.setSorted(false);
    lv.setSortKey(2);
    // Descending may turn only the comparison round, not the ties. Reversing a finished ascending
    // sort would put Eng - P before Spa - L and Ita - B.
    lv.setSortOrder(lvwDescending);
    lv.setSorted(true);
    EXPECT_EQ(names(lv), (std::vector<QString>{"Ita - B", "Spa - L", "Eng - P", "Ita - A", "Ger - B"}));
}

TEST(ListView, items_are_numbered_from_one_and_carry_tag_key_and_state) {
    ListView lv;
    lv.setCheckboxes(true);
    fill(lv, {{"20", "Ita - A", "2010/2011", "1"}, {"18", "Ger - B", "2010/2011", "2"}});
    // Both sides of the valid range 1 to 2 give a null pointer, not an exception.
    EXPECT_EQ(lv.ListItems(0), nullptr);
    EXPECT_EQ(lv.ListItems(3), nullptr);
    ListItem* first = lv.ListItems(1);
    first->setTag("ca0001.mdb");
    EXPECT_EQ(first->Index(), 1);
    EXPECT_EQ(lv.ListItems(2)->Index(), 2);
    EXPECT_EQ(first->Tag(), "ca0001.mdb");
    EXPECT_FALSE(first->Checked());
    first->setChecked(true);
    EXPECT_TRUE(lv.ListItems(1)->Checked());
    EXPECT_DOUBLE_EQ(lv.column_width(3), 0) << "a width-0 column is hidden";
    EXPECT_DOUBLE_EQ(lv.column_width(1), 1200);

    // The third argument is the position: the new item becomes number 1 and the two others move
    // down.
    ListItem* keyed = lv.add_item("16", "k1", 1);
    EXPECT_EQ(lv.ListItems(1), keyed);
    EXPECT_EQ(lv.find_key("k1"), keyed);
    // A duplicate key throws and adds nothing, so the count below is 3: two filled rows and k1.
    EXPECT_THROW(lv.add_item("x", "k1"), qd::Error);
    EXPECT_EQ(lv.count(), 3);
    // Removing an item also drops its key from the lookup, and no neighbour is selected in its
    // place.
    lv.remove_item(1);
    EXPECT_EQ(lv.find_key("k1"), nullptr);
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    lv.select_item(2);
    EXPECT_EQ(lv.SelectedItem(), lv.ListItems(2));
    EXPECT_TRUE(lv.ListItems(2)->Selected());
}

TEST(ListView, a_click_on_an_item_raises_item_click_with_that_item) {
    ListView lv;
    fill(lv, {{"20", "Ita - A", "2010/2011", "1"}, {"18", "Ger - B", "2010/2011", "2"}});
    lv.resize(400, 200);
    lv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
    // The spy starts after the window is up, so it counts only what the click raises.
    QSignalSpy spy(&lv, &ListView::ItemClick);
    const QRect r = lv.visualItemRect(lv.ListItems(2));
    QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, r.center());
    // Has to stop the test on failure, because the next line reads the first recorded signal.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<ListItem*>(), lv.ListItems(2));
    EXPECT_EQ(lv.SelectedItem(), lv.ListItems(2));
}

TEST(ListView, column_width_for_texts_holds_the_widest_item_or_heading_whole) {
    ListView lv;
    fill(lv, {{"20", "Fra - Le Championnat", "2019/2020", "1"}, {"18", "Ger - Bundesliga", "2019/2020", "2"}});
    // Widths come back in twips and text is measured in pixels, so each check converts one side to
    // the other's unit.
    const QFontMetrics fm(lv.font());
    // Wider than the season text, which its laid-out 1000 twips may cut.
    const double season = lv.column_width_for_texts(2);
    EXPECT_GE(twips_to_px(season), fm.horizontalAdvance("2019/2020") + 12);
    EXPECT_GE(twips_to_px(season), fm.horizontalAdvance("Stagione") + 12);
    // The league column is ruled by its longest name.
    EXPECT_GE(twips_to_px(lv.column_width_for_texts(1)), fm.horizontalAdvance("Fra - Le Championnat") + 12);
    // The upper bound catches a width that is merely generous: at most a fifth more than the name
    // plus 16 px.
    EXPECT_LT(lv.column_width_for_texts(1), 1.2 * px_to_twips(fm.horizontalAdvance("Fra - Le Championnat") + 16));
    // There are only columns 0 to 3; an index beyond them gives 0.
    EXPECT_EQ(lv.column_width_for_texts(7), 0);
}

namespace {

// Returns the tooltip the widget itself shows at a point, or an empty string. The probe text is
// put up first, so a widget that leaves it standing and one that hides it both count as having
// none, and a text left from an earlier call cannot be mistaken for an answer.
QString tooltip_at(QWidget* target, const QPoint& at) {
    static const QString probe = QStringLiteral("(no tooltip)");
    QToolTip::showText(target->mapToGlobal(at), probe, target);
    QHelpEvent e(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &e);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown == probe ? QString() : shown;
}

}  // namespace

// A heading or an item drawn cut with "…" shows whole in its tooltip; one
// that shows whole has none.
TEST(ListView, cut_headings_and_items_show_whole_in_their_tooltips) {
    ListView lv;
    lv.resize(300, 150);
    lv.add_column("c", "Competizione", 600);   // 40 px: the heading is cut
    lv.add_column("s", "Stagione", 2000);
    ListItem* it = lv.add_item("Uefa Champions League");
    it->setSubItems(1, "2019/2020");
    lv.show();
    // Lets pending layout work finish before section and cell positions are read.
    QCoreApplication::processEvents();
    QHeaderView* h = lv.header();
    const QPoint head0(h->sectionViewportPosition(0) + 10, h->height() / 2);
    const QPoint head1(h->sectionViewportPosition(1) + 10, h->height() / 2);
    EXPECT_EQ(tooltip_at(h->viewport(), head0), "Competizione");
    EXPECT_EQ(tooltip_at(h->viewport(), head1), "");
    const QModelIndex cell0 = lv.model()->index(0, 0), cell1 = lv.model()->index(0, 1);
    EXPECT_EQ(tooltip_at(lv.viewport(), lv.visualRect(cell0).center()), "Uefa Champions League");
    EXPECT_EQ(tooltip_at(lv.viewport(), lv.visualRect(cell1).center()), "");
}
