#pragma once
// The layout audit of a window on screen: every visible control lies inside
// the window's visible area (or a scroll area's content), is not smaller than
// its own minimum size hint, a push button is not cut by the edge of the
// scroll area that shows it (the window's frame or a scrolled panel: shown
// whole or scrolled out of view), shows its whole text (captions, non-wrapping
// labels, a combo box's current text, a text box's text) in the content width
// the style gives it, does not overlap a visible sibling, and a check box or
// option button draws its indicator when unticked; two labels side by side on
// one line keep at least a blank between their texts; a heading cell of a
// grid (a group caption over merged columns) shows whole while its columns
// show; a cell of a grid or list cut short shows its whole text in its
// tooltip, unless it is a date or a number, which is never cut.
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace qd::shell {
class TranslationTable;
}

namespace qd::test {

struct LayoutFinding {
    QString window;   // the window's name
    QString control;  // object name (class and text when unnamed), path from the window
    QString what;     // what is wrong, with the sizes
};

// Pairs of sibling controls allowed to overlap (panels meant to stack):
// returns true when `a` and `b` (siblings, both visible) may overlap.
using StackedPair = std::function<bool(const QWidget* a, const QWidget* b)>;

// Audits a window at its current size. `client_area` is the main window's
// client area (the window's frame must lie inside it); nullptr for a
// top-level window, which must lie inside `screen`.
std::vector<LayoutFinding> audit_window(QWidget* window, const QWidget* client_area, const QRect& screen,
                                        const StackedPair& stacked);

// Texts of the other language left on a window. Every text the window shows
// or offers is read: captions of labels, buttons, check boxes and option
// buttons, group box titles, the window's title, tooltips, combo box items,
// tab texts, menu commands of its pop-up menus, list and grid headings, the
// cells of its grids (fixed cells, and the first 200 rows of the others: the
// program's own words among the data), and the help texts of its text panes. With
// `english` an Italian text is a finding: the Italian side of a row of
// `table` whose English side differs from it, and not itself the English side
// of a row. In Italian the reverse: the English side of a row whose Italian
// side differs, and not itself the Italian side of a row.
std::vector<LayoutFinding> audit_language(QWidget* window, const qd::shell::TranslationTable& table, bool english);

QString describe(const LayoutFinding& f);

}  // namespace qd::test
