/*
 * Walks the widget tree of a window and reports layout faults as findings; a second entry point
 * reads its texts for words in the wrong language. audit_window judges the window against its
 * frame, client area or screen, then hands it to an Auditor, whose recursive walk checks the
 * place, size, caption, indicator and cells of the visible controls and compares siblings with
 * each other. The Auditor gathers its results in `findings`. Some checks act on the live widgets:
 * a button is unticked for a moment, tooltips are popped up. audit_language collects the texts of
 * the controls and passes them to the check against the translation table.
 */
#include "tests/shell/layout_audit.h"

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/twips.h"
#include "tests/shell/language_check.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QToolTip>
#include <QTreeView>
#include <QListView>

#include <set>

namespace qd::test {

namespace {

// A date, a time, an amount or a count: digits with their separators and
// signs ("23/08/2020", "1.234,50", "-3", "12,5 %", "6,85 €").
bool is_figure(const QString& text)
{
    // The text must open with a digit after at most one sign, and a minus is not taken further in:
    // "-3" and "12:30" count as figures, while "2-1", "n. 5" and "€ 6" do not and may rely on a
    // tooltip when cut.
    static const QRegularExpression figure(QStringLiteral("^[-+]?[0-9][0-9.,:/ ]*( ?[%€])?$"));
    return figure.match(text.trimmed()).hasMatch();
}

// The style options the controls draw with (their initStyleOption is protected).
struct ButtonAccess : QPushButton {
    // Naming the protected member through the derived struct is allowed, and the pointer has the
    // type of a QPushButton member, so it can be called on a plain button that is no ButtonAccess.
    // The option then carries the button's own text, icon and state, which the style needs to give
    // the true content rectangle. The structs below work the same way.
    static void init(const QPushButton* b, QStyleOptionButton* o)
    {
        auto f = &ButtonAccess::initStyleOption;
        (b->*f)(o);
    }
};
struct CheckAccess : QCheckBox {
    static void init(const QCheckBox* b, QStyleOptionButton* o)
    {
        auto f = &CheckAccess::initStyleOption;
        (b->*f)(o);
    }
};
struct RadioAccess : QRadioButton {
    static void init(const QRadioButton* b, QStyleOptionButton* o)
    {
        auto f = &RadioAccess::initStyleOption;
        (b->*f)(o);
    }
};
struct ComboAccess : QComboBox {
    static void init(const QComboBox* b, QStyleOptionComboBox* o)
    {
        auto f = &ComboAccess::initStyleOption;
        (b->*f)(o);
    }
};
struct LineEditAccess : QLineEdit {
    static void init(const QLineEdit* b, QStyleOptionFrame* o)
    {
        auto f = &LineEditAccess::initStyleOption;
        (b->*f)(o);
    }
};

struct ItemViewAccess : QAbstractItemView {
    static void init(const QAbstractItemView* v, QStyleOptionViewItem* o)
    {
        auto f = &ItemViewAccess::initViewItemOption;
        (v->*f)(o);
    }
};

QString without_mnemonic(QString t)
{
    // Doubled ampersands are parked on a control character first, or the removal of single ones
    // would take them too: "R&&D &List" becomes "R&D List", where plain removal would give "RD
    // List".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Width of a one-line or multi-line plain text.
int text_width(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

QString size_text(const QSize& s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}
QString rect_text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString name_of(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty() || n.startsWith(QLatin1String("qt_"))) {
        n = QString::fromLatin1(w->metaObject()->className());
        QString t;
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) t = b->text();
        else if (auto* l = qobject_cast<const QLabel*>(w)) t = l->text();
        if (!t.isEmpty()) n += QStringLiteral(" \"%1\"").arg(t.left(30));
    }
    return n;
}

// The commands of a panel: push buttons. (A list's rows, with their boxes
// and tick boxes, may show their last row in part: that tells there are more.)
bool is_command(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) != nullptr;
}

// Controls the audit checks as a whole (it does not look inside them).
bool is_leaf_control(const QWidget* w)
{
    if (qobject_cast<const QScrollArea*>(w)) return false;  // a container: its content is audited
    // The program's own drawn controls (the progress strip) are whole controls too.
    if (w->inherits("ZbProgress")) return true;
    // QAbstractScrollArea takes in lists, trees and text editors, whose viewports and scroll bars
    // are not controls of the layout; QScrollArea derives from it too, hence the test before this
    // one.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Widgets that are not controls of the layout: borders drawn over frames,
// menus, focus frames, size grips.
bool is_decoration(const QWidget* w)
{
    return qobject_cast<const qd::ui::Shape*>(w) || qobject_cast<const QMenu*>(w) ||
           qobject_cast<const QFocusFrame*>(w) || qobject_cast<const QRubberBand*>(w) ||
           qobject_cast<const QSizeGrip*>(w) || w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

class Auditor {
public:
    Auditor(QWidget* window, const StackedPair& stacked) : window_(window), stacked_(stacked) {}

    std::vector<LayoutFinding> findings;

    void add(const QWidget* w, const QString& what)
    {
        QStringList path;
        // Climbs from the control to the window, so that `path` reads from the outside in. For a
        // control cmdOk in Frame1 it holds Frame1, cmdOk, and the finding names the control "cmdOk
        // [Frame1]"; a control directly in the window gets no brackets.
        for (const QWidget* p = w; p && p != window_; p = p->parentWidget())
            if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) path.prepend(p->objectName());
        QString control = name_of(w);
        if (path.size() > 1) control += QStringLiteral(" [") + path.mid(0, path.size() - 1).join('/') + QStringLiteral("]");
        findings.push_back({window_->objectName(), control, what});
    }

    QRect in_window(const QWidget* w) const { return QRect(w->mapTo(window_, QPoint(0, 0)), w->size()); }

    // `visible`: the part of the window where the children of `parent` can be
    // seen; `view`: the part a scroll area around them shows now (a command
    // half in it is cut: a sliver the user must scroll to read).
    void walk(QWidget* parent, const QRect& visible, const QRect& view)
    {
        // Children that are windows of their own, hidden, or decoration are left out of the checks
        // below. isVisibleTo asks whether a child would show if the window did, so the answer does
        // not depend on the window being on screen.
        std::vector<QWidget*> kids;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(window_) || is_decoration(w)) continue;
            kids.push_back(w);
        }
        for (QWidget* w : kids) {
            const QRect r = in_window(w);
            if (w->width() <= 0 || w->height() <= 0) {
                add(w, QStringLiteral("has no size %1").arg(size_text(w->size())));
                continue;
            }
            // A command is called cut when it lies within the reachable area yet shows in part.
            // One scrolled wholly out of `view` does not intersect it and is no finding.
            if (!visible.contains(r))
                add(w, QStringLiteral("lies outside the visible area: %1 not inside %2").arg(rect_text(r), rect_text(visible)));
            else if (is_command(w) && r.intersects(view) && !view.contains(r))
                add(w, QStringLiteral("is cut by the edge of its scroll area: %1 shows of %2")
                           .arg(rect_text(r.intersected(view)), rect_text(r)));
            check_size(w);
            check_text(w);
            check_indicator(w);
            check_cells(w);
            if (auto* sa = qobject_cast<QScrollArea*>(w)) {
                // The content is judged against its own rectangle, since scrolling brings the rest
                // into reach, while `view` shrinks to the viewport. Nested scroll areas narrow it
                // further, down to the part that shows through both.
                if (QWidget* content = sa->widget()) walk(content, in_window(content), view.intersected(in_window(sa->viewport())));
                continue;
            }
            if (is_leaf_control(w)) continue;
            // Inside a plain container the reachable part shrinks to the container's own
            // rectangle, so a control that sticks out of its frame is reported even where the
            // window would have room for it.
            walk(w, visible.intersected(r), view);
        }
        check_text_gaps(kids);
        for (std::size_t i = 0; i < kids.size(); ++i)
            for (std::size_t j = i + 1; j < kids.size(); ++j) {
                // geometry() is relative to the shared parent, so siblings compare directly. Both
                // sides must pass 3 px: an overlap of 4x20 is reported, one of 3x20 or 200x2 is
                // taken as a shared border.
                const QRect overlap = kids[i]->geometry().intersected(kids[j]->geometry());
                // Neighbours sharing a border line (up to 3 pixels) do not hide each other.
                if (overlap.isEmpty() || overlap.width() <= 3 || overlap.height() <= 3) continue;
                if (stacked_ && (stacked_(kids[i], kids[j]) || stacked_(kids[j], kids[i]))) continue;
                add(kids[i], QStringLiteral("overlaps %1 by %2").arg(name_of(kids[j]), size_text(overlap.size())));
            }
    }

    // Where a one-line label draws its text, in its parent's coordinates;
    // empty for a label without text, with a picture, wrapped or rich text.
    static QRect drawn_text_rect(const QLabel* l)
    {
        if (l->wordWrap() || l->text().trimmed().isEmpty() || !l->pixmap().isNull()) return {};
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return {};
        const QFontMetrics fm(l->font());
        const QRect content = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // QLabel treats an ampersand as an access key when it has a buddy; without one the
        // character is drawn and takes room.
        const QString shown = l->buddy() ? without_mnemonic(l->text()) : l->text();
        // Capped at the label's own width: a text too long for its label is check_text's finding
        // and must not also seem to reach into the neighbour.
        const int width = std::min(text_width(fm, shown), content.width());
        if (width <= 0) return {};
        // A negative indent means QLabel works one out: half the width of an x when the label has
        // a frame, none otherwise.
        const int indent = l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
        const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        int x = content.left() + indent;
        // right() is the last pixel inside the rectangle, hence the + 1: in content from 0 to 99,
        // a text of 30 px without indent starts at 70 and fills 70 to 99.
        if (a & Qt::AlignRight) x = content.right() + 1 - width - indent;
        else if (a & Qt::AlignHCenter) x = content.left() + (content.width() - width) / 2;
        return QRect(QPoint(x, content.top()), QSize(width, content.height())).translated(l->geometry().topLeft());
    }

    // Two labels side by side on one line keep at least a blank between
    // their texts: a caption and its value ("Total Odds" 24,45), or two
    // cells of a row, never read as one text.
    void check_text_gaps(const std::vector<QWidget*>& kids)
    {
        struct Placed {
            QLabel* label;
            QRect text;
        };
        std::vector<Placed> texts;
        for (QWidget* w : kids)
            if (auto* l = qobject_cast<QLabel*>(w))
                if (const QRect r = drawn_text_rect(l); !r.isEmpty()) texts.push_back({l, r});
        for (const Placed& a : texts)
            for (const Placed& b : texts) {
                // Both loops run over the same list, so a pair comes up in either order; this
                // drops the order in which `a` starts to the right of `b`, because the gap is
                // measured from the end of `a` to the start of `b`.
                if (a.label == b.label || a.text.left() > b.text.left()) continue;
                // On one line: the two texts share most of their height.
                const int shared = std::min(a.text.bottom(), b.text.bottom()) - std::max(a.text.top(), b.text.top()) + 1;
                // Heights of 20 and 16 px need a shared band of at least 8 px to count as one
                // line; texts one above the other give zero or less and fall out here.
                if (shared < std::min(a.text.height(), b.text.height()) / 2) continue;
                // Labels drawn over each other are the overlap check's business.
                if (a.label->geometry().intersects(b.label->geometry()) && a.label->geometry().intersected(b.label->geometry()).width() > 3)
                    continue;
                // Negative when the texts overlap, which is reported as well. With a blank of 4
                // px, a text ending at pixel 99 and one starting at 102 are 2 px apart and fail; a
                // start at 104 passes.
                const int gap = b.text.left() - (a.text.right() + 1);
                const int blank = QFontMetrics(a.label->font()).horizontalAdvance(QLatin1Char(' '));
                if (gap < blank)
                    add(a.label, QStringLiteral("text \"%1\" runs into the text \"%2\" of %3: %4 px apart, a blank is %5 px")
                                     .arg(a.label->text().left(30), b.label->text().left(30), name_of(b.label))
                                     .arg(gap)
                                     .arg(blank));
            }
    }

    void check_size(const QWidget* w)
    {
        const QSize hint = w->minimumSizeHint();
        if (!hint.isValid()) return;
        // Scroll areas and grids scroll their content: only their frame must show.
        if (qobject_cast<const QAbstractScrollArea*>(w)) return;
        if (w->width() < hint.width() || w->height() < hint.height())
            add(w, QStringLiteral("is smaller than its minimum size hint: %1 < %2").arg(size_text(w->size()), size_text(hint)));
    }

    void fits(const QWidget* w, const QString& kind, const QString& text, int needed, int room)
    {
        // A text that fills its room to the pixel passes: 80 in 80 is whole, 81 in 80 is cut.
        if (needed > room)
            add(w, QStringLiteral("%1 \"%2\" is cut: needs %3 px, has %4 px").arg(kind, text).arg(needed).arg(room));
    }

    // Finds the room a control leaves for its text, for most types by asking its style for the
    // content rectangle, then lets fits compare it with the text's width in the control's font.
    // The chain takes the first type that matches; controls of other types, such as tool buttons
    // and group boxes, leave without a finding, as do empty texts.
    void check_text(QWidget* w)
    {
        QStyle* style = w->style();
        const QFontMetrics fm(w->font());
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty()) return;
            QStyleOptionButton opt;
            ButtonAccess::init(b, &opt);
            const QRect content = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            const QString t = without_mnemonic(b->text());
            int needed = text_width(fm, t);
            // An icon takes its width and a 4 px gap from the caption: a text of 60 px beside a 16
            // px icon needs 80.
            if (!b->icon().isNull()) needed += b->iconSize().width() + 4;
            fits(w, QStringLiteral("caption"), t, needed, content.width());
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            if (c->text().isEmpty()) return;
            QStyleOptionButton opt;
            CheckAccess::init(c, &opt);
            const QRect content = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, c);
            const QString t = without_mnemonic(c->text());
            fits(w, QStringLiteral("caption"), t, text_width(fm, t), content.width());
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            if (r->text().isEmpty()) return;
            QStyleOptionButton opt;
            RadioAccess::init(r, &opt);
            const QRect content = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, r);
            const QString t = without_mnemonic(r->text());
            fits(w, QStringLiteral("caption"), t, text_width(fm, t), content.width());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()) return;
            QRect content = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const bool rich = l->textFormat() == Qt::RichText ||
                              (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            int needed = 0;
            QString shown = l->text();
            if (rich) {
                QTextDocument doc;
                doc.setDefaultFont(l->font());
                // A QTextDocument has a margin by default; left in place it would count as text
                // width and report labels that show whole.
                doc.setDocumentMargin(0);
                doc.setHtml(l->text());
                // idealWidth is fractional; rounding down would let a text of 60.2 px pass in a
                // room of 60.
                needed = static_cast<int>(std::ceil(doc.idealWidth()));
                shown = doc.toPlainText();
            } else {
                if (l->buddy()) shown = without_mnemonic(shown);
                needed = text_width(fm, shown);
            }
            const int indent = l->indent() > 0 ? l->indent() : 0;
            fits(w, QStringLiteral("label"), shown, needed + indent, content.width());
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            if (cb->currentText().isEmpty()) return;
            QStyleOptionComboBox opt;
            ComboAccess::init(cb, &opt);
            const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
            int needed = text_width(fm, cb->currentText());
            if (!cb->itemIcon(cb->currentIndex()).isNull()) needed += cb->iconSize().width() + 4;
            // An editable combo's box keeps its own two-pixel margins.
            const int room = field.width() - (cb->isEditable() ? 4 : 0);
            fits(w, QStringLiteral("combo text"), cb->currentText(), needed, room);
        } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
            // The line edit inside a combo box or spin box belongs to that control and is not
            // judged on its own.
            if (qobject_cast<QComboBox*>(le->parentWidget()) || qobject_cast<QAbstractSpinBox*>(le->parentWidget())) return;
            if (le->displayText().isEmpty()) return;
            QStyleOptionFrame opt;
            LineEditAccess::init(le, &opt);
            QRect content = style->subElementRect(QStyle::SE_LineEditContents, &opt, le);
            content = content.marginsRemoved(le->textMargins());
            fits(w, QStringLiteral("text"), le->displayText(), text_width(fm, le->displayText()), content.width() - 4);
        }
    }

    // An unticked check box (option button) draws its indicator: rendered
    // unticked, its indicator's rectangle is not all one colour.
    void check_indicator(QWidget* w)
    {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || !(qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) return;
        QStyleOptionButton opt;
        QRect indicator;
        if (auto* c = qobject_cast<QCheckBox*>(w)) {
            CheckAccess::init(c, &opt);
            opt.state &= ~(QStyle::State_On | QStyle::State_NoChange);
            opt.state |= QStyle::State_Off;
            indicator = w->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, w);
        } else {
            RadioAccess::init(static_cast<QRadioButton*>(w), &opt);
            opt.state &= ~QStyle::State_On;
            opt.state |= QStyle::State_Off;
            indicator = w->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, w);
        }
        indicator = indicator.intersected(w->rect());
        // A rectangle under 3 px either way could not show a border with something inside it, and
        // an empty one would leave no first pixel to compare with.
        if (indicator.width() < 3 || indicator.height() < 3) {
            add(w, QStringLiteral("has no room for its indicator: %1").arg(rect_text(indicator)));
            return;
        }
        QImage image;
        {
            // The live button is unticked for the picture and then ticked again if it was. Its
            // signals are blocked so that handlers connected to it do not run, and auto-exclusion
            // is switched off first because Qt refuses to untick the checked button of such a
            // group; it comes back last, after the tick.
            QSignalBlocker block(b);
            const bool exclusive = b->autoExclusive();
            const bool was = b->isChecked();
            b->setAutoExclusive(false);
            b->setChecked(false);
            image = b->grab().toImage();
            b->setChecked(was);
            b->setAutoExclusive(exclusive);
        }
        // The grab is in device pixels while the indicator is in logical ones: at a ratio of 2, an
        // indicator at (2,3) of 13x13 is read from (4,6) over 26x26. Without the scaling the scan
        // would cover the wrong part of the picture.
        const qreal dpr = image.devicePixelRatio();
        const QRect px(QPoint(int(indicator.left() * dpr), int(indicator.top() * dpr)),
                       QSize(int(indicator.width() * dpr), int(indicator.height() * dpr)));
        const QRgb first = image.pixel(px.topLeft());
        // One pixel that differs from the corner is taken as a drawn border or mark and ends the
        // check; the finding is reached when the scan runs through without a difference.
        for (int y = px.top(); y <= px.bottom() && y < image.height(); ++y)
            for (int x = px.left(); x <= px.right() && x < image.width(); ++x)
                if (image.pixel(x, y) != first) return;
        add(w, QStringLiteral("draws no indicator when unticked%1").arg(w->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    }

    // A heading or list cell whose text is drawn cut shows it whole in the
    // tooltip a user gets by resting the mouse on it.
    void check_cells(QWidget* w)
    {
        if (auto* g = qobject_cast<qd::ui::FlexGrid*>(w)) check_grid_cells(g);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w)) check_view_cells(v);
    }

    void cut_cell(QWidget* view, const QString& where, const QString& text, int needed, int room, QWidget* target,
                  const QPoint& at)
    {
        // A date or a number is read whole in its cell: its tooltip does not
        // stand in for it.
        if (is_figure(text)) {
            add(view, QStringLiteral("%1 \"%2\" is cut (needs %3 px, has %4 px): a date or a number shows whole")
                          .arg(where, text)
                          .arg(needed)
                          .arg(room));
            return;
        }
        const QString tip = tooltip_at(target, at);
        if (tip == text) return;
        add(view, QStringLiteral("%1 \"%2\" is cut (needs %3 px, has %4 px) and its tooltip %5")
                      .arg(where, text)
                      .arg(needed)
                      .arg(room)
                      .arg(tip.isEmpty() ? QStringLiteral("is missing") : QStringLiteral("reads \"%1\"").arg(tip)));
    }

    // The program's grid: fixed rows and columns drawn as headings, merged
    // cells drawn across their columns, texts on one line cut with "…".
    void check_grid_cells(qd::ui::FlexGrid* g)
    {
        // A grid that wraps can break a long text over several lines, so its width on one line
        // says nothing about a cut.
        if (g->wordWrap()) return;
        g->update_now();
        const int fixed_rows = g->FixedRows();
        const QRect cells = g->viewport()->geometry();
        // Rows shown whole, as (row, top, height) in the grid's coordinates.
        struct Band {
            int row, top, height;
        };
        std::vector<Band> rows;
        // Fixed rows are not rows of the view: they are stacked by hand from the frame's inner
        // edge, while the scrolling rows are asked of the view and moved by the viewport's top.
        // With two fixed rows, view row 0 is grid row 2.
        int y = g->frameWidth();
        for (int r = 0; r < fixed_rows && r < g->Rows(); ++r) {
            const int h = qd::ui::twips_to_px(g->RowHeight(r));
            if (h > 0) rows.push_back({r, y, h});
            y += h;
        }
        for (int vr = g->rowAt(0); vr >= 0 && vr < g->model()->rowCount(); ++vr) {
            const int top = g->rowViewportPosition(vr), h = g->rowHeight(vr);
            if (top + h > cells.height()) break;
            if (h > 0 && !g->isRowHidden(vr)) rows.push_back({vr + fixed_rows, cells.top() + top, h});
        }
        // The part of each column that shows (null while none does).
        std::vector<QRect> cols(static_cast<std::size_t>(g->Cols()));
        for (int c = 0; c < g->Cols(); ++c) cols[static_cast<std::size_t>(c)] = g->visible_column_rect(c);
        std::set<std::pair<int, int>> seen;
        for (const Band& band : rows)
            for (int c = 0; c < g->Cols(); ++c) {
                if (cols[static_cast<std::size_t>(c)].isNull()) continue;
                QString text = g->TextMatrix(band.row, c);
                if (text.isEmpty()) continue;
                const qd::ui::FlexGrid::Span span = g->merged_span(band.row, c);
                // The columns of a merged cell share their span's first column, so the merged text
                // is measured once, at the first of its columns that shows.
                if (!seen.insert({band.row, span.col1}).second) continue;
                // A text is cut when its cell (its merged span), scrolled
                // whole into view, is too narrow for it; a part scrolled out
                // of view is not a cut. The tooltip shows on the part in view.
                QRect drawn;
                // `full` adds up the widths of the span's columns, in view or not, and `drawn`
                // joins the parts that show. For columns of 60 and 40 px with the second scrolled
                // away, `full` is 100 and `drawn` 60 wide: a text of 90 px fits its cell and is no
                // cut.
                int full = 0;
                for (int k = span.col1; k <= span.col2; ++k) {
                    full += qd::ui::twips_to_px(g->ColWidth(k));
                    const QRect& r = cols[static_cast<std::size_t>(k)];
                    if (!r.isNull()) drawn = drawn.isNull() ? r : drawn.united(r);
                }
                // The grid draws a cell on one line, so line breaks count as blanks, and the
                // tooltip is later compared with this one-line form.
                text.replace(QLatin1String("\r\n"), QLatin1String(" "));
                text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                QFont f = g->font();
                if (g->cell_font_bold(band.row, c)) f.setBold(true);
                const int needed = QFontMetrics(f).horizontalAdvance(text);
                // Four pixels of the cell's width are kept from the text: in a cell of 100 px, 96
                // fits and 97 is cut.
                const int room = full - 4;
                if (needed <= room) continue;
                // A heading (a group's caption over its merged columns)
                // shows whole while its columns show whole: a tooltip does
                // not stand in for it.
                if (band.row < fixed_rows && drawn.width() >= full) {
                    add(g, QStringLiteral("heading cell (%1,%2) \"%3\" is cut while its columns show: needs %4 px, has %5 px")
                               .arg(band.row)
                               .arg(c)
                               .arg(text)
                               .arg(needed)
                               .arg(room));
                    continue;
                }
                // Reached by data cells and by headings partly scrolled away. The mouse is put at
                // the middle of the part of the columns in view, not of the whole span, whose
                // middle may be out of reach.
                const QPoint at(drawn.center().x(), band.top + band.height / 2);
                // The widget under the point receives the help event, as it would from a resting
                // mouse, and expects the point in its own coordinates; where no child lies there
                // the grid itself is asked.
                QWidget* target = g->childAt(at);
                if (!target) target = g;
                cut_cell(g, QStringLiteral("%1 (%2,%3)").arg(band.row < fixed_rows ? QStringLiteral("heading cell")
                                                                                    : QStringLiteral("cell"))
                                .arg(band.row)
                                .arg(c),
                         text, needed, room, target, target->mapFrom(g, at));
            }
    }

    // Lists (report lists, list boxes): the column headings and the items.
    void check_view_cells(QAbstractItemView* v)
    {
        QAbstractItemModel* model = v->model();
        if (!model) return;
        if (auto* tv = qobject_cast<QTreeView*>(v); tv && !tv->isHeaderHidden()) {
            QHeaderView* h = tv->header();
            for (int s = 0; s < h->count(); ++s) {
                const int x = h->sectionViewportPosition(s), width = h->sectionSize(s);
                if (h->isSectionHidden(s) || width <= 0 || x < 0 || x + width > h->viewport()->width()) continue;
                const QString text = model->headerData(s, Qt::Horizontal).toString();
                if (text.isEmpty()) continue;
                QStyleOptionHeader opt;
                opt.initFrom(h);
                opt.rect = QRect(x, 0, width, h->height());
                opt.section = s;
                opt.text = text;
                if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
                    opt.sortIndicator = h->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                      : QStyleOptionHeader::SortUp;
                const int room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
                const int needed = h->fontMetrics().horizontalAdvance(text);
                if (needed <= room) continue;
                cut_cell(v, QStringLiteral("heading %1").arg(s), text, needed, room, h->viewport(), opt.rect.center());
            }
        }
        QStyleOptionViewItem base;
        ItemViewAccess::init(v, &base);
        const QRect area = v->viewport()->rect();
        // The rows of the list's top level that show whole.
        for (int r = 0; r < model->rowCount(v->rootIndex()); ++r) {
            const QRect first = v->visualRect(model->index(r, 0, v->rootIndex()));
            // Rows partly above or below the viewport are skipped; the first column's rectangle
            // stands for the row.
            if (first.height() <= 0 || first.top() < area.top() || first.bottom() > area.bottom()) continue;
            for (int c = 0; c < model->columnCount(v->rootIndex()); ++c) {
                const QModelIndex index = model->index(r, c, v->rootIndex());
                const QRect cell = v->visualRect(index);
                if (cell.width() <= 0 || cell.left() < area.left() || cell.right() > area.right()) continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                QStyleOptionViewItem opt = base;
                opt.rect = cell;
                // The delegate's size hint covers its margins and a picture beside the text, so it
                // is compared with the cell's whole width, not with a reduced room as in the grid.
                const int needed = v->itemDelegateForIndex(index)->sizeHint(opt, index).width();
                if (needed <= cell.width()) continue;
                cut_cell(v, QStringLiteral("cell (%1,%2)").arg(r).arg(c), text, needed, cell.width(), v->viewport(),
                         cell.center());
            }
        }
    }

    // The text of the tooltip a user reads resting the mouse at `at` of
    // `target` (the help event goes up the parents as Qt sends it), empty
    // when none shows.
    static QString tooltip_at(QWidget* target, const QPoint& at)
    {
        // The probe is put up first as a known text, then the help event is sent. If the probe
        // still shows afterwards, nothing replaced it and there is no tooltip. Without it, a tip
        // left over from the previous cell could be read as this one's. The control character in
        // front keeps a real tooltip from equalling it.
        static const QString probe = QStringLiteral("\x01no tooltip");
        const QPoint global = target->mapToGlobal(at);
        QToolTip::showText(global, probe, target);
        QHelpEvent e(QEvent::ToolTip, at, global);
        QApplication::sendEvent(target, &e);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown == probe ? QString() : shown;
    }

private:
    QWidget* window_;
    StackedPair stacked_;
};

}  // namespace

std::vector<LayoutFinding> audit_window(QWidget* window, const QWidget* client_area, const QRect& screen,
                                        const StackedPair& stacked)
{
    Auditor a(window, stacked);
    // The window itself: inside the client area (or the screen), not smaller
    // than its own minimum size hint.
    if (client_area) {
        // A window that is its own frame may still sit deeper inside an MDI subwindow, so the
        // parents are searched for one; if there is none, `frame` stays the window itself.
        const QWidget* frame = qd::ui::window_frame(window);
        if (frame == window) {
            for (const QWidget* p = window->parentWidget(); p; p = p->parentWidget())
                if (qobject_cast<const QMdiSubWindow*>(p)) {
                    frame = p;
                    break;
                }
        }
        // A frame with a parent is mapped into the main window's coordinates, the same in which
        // `area` is expressed. One without a parent has screen coordinates, which cannot be
        // compared with `area`, and the test below leaves it out.
        const QRect r = frame->parentWidget() ? QRect(frame->mapTo(client_area->window(), QPoint(0, 0)), frame->size())
                                              : frame->geometry();
        const QRect area(client_area->mapTo(client_area->window(), QPoint(0, 0)), client_area->size());
        if (frame->parentWidget() && !area.contains(r))
            a.findings.push_back({window->objectName(), QStringLiteral("(window)"),
                                  QStringLiteral("lies outside the main window's client area: %1 not inside %2")
                                      .arg(rect_text(r), rect_text(area))});
    } else if (!screen.contains(window->frameGeometry())) {
        a.findings.push_back({window->objectName(), QStringLiteral("(window)"),
                              QStringLiteral("lies outside the screen: %1 not inside %2")
                                  .arg(rect_text(window->frameGeometry()), rect_text(screen))});
    }
    // A window that scrolls in its frame while the client area has room for it.
    if (QWidget* viewport = window->parentWidget(); viewport && client_area) {
        if (auto* sa = qobject_cast<QScrollArea*>(viewport->parentWidget())) {
            const QWidget* frame = sa->parentWidget();
            // `hidden` is what the viewport cannot show, clamped at zero, and `room` what the
            // frame could still grow by. A window 800 px wide in a viewport of 760 hides 40; with
            // a client area of 1000 and a frame of 780 there are 220 to spare, so it is reported.
            // With a client area of 800 the room is 20 and the scrolling stands.
            const QSize hidden = (window->size() - viewport->size()).expandedTo(QSize(0, 0));
            const QSize room = client_area->size() - (frame ? frame->size() : QSize());
            if ((hidden.width() > 0 && hidden.width() <= room.width()) ||
                (hidden.height() > 0 && hidden.height() <= room.height()))
                a.findings.push_back({window->objectName(), QStringLiteral("(window)"),
                                      QStringLiteral("scrolls %1 in its frame although the client area has room")
                                          .arg(size_text(hidden))});
        }
    }
    // A window of its own, not drawn inside another window's frame.
    for (const QWidget* p = window->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const qd::ui::Form*>(p)) {
            a.findings.push_back({window->objectName(), QStringLiteral("(window)"),
                                  QStringLiteral("is drawn inside the window %1").arg(p->objectName())});
            break;
        }
    // A window the user works in has a title bar to move it by (pop-ups,
    // tool windows and the splash excepted).
    {
        // An MDI window is judged by its subwindow's flags, a top-level one by its own. A window
        // that is neither, such as a form embedded in another widget, leaves `frame` null and is
        // not asked for a title bar.
        const QWidget* frame = qd::ui::mdi_frame_of(window);
        if (!frame && window->isWindow() && window->windowType() != Qt::Tool && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::SplashScreen && window->windowType() != Qt::ToolTip)
            frame = window;
        if (frame) {
            const Qt::WindowFlags f = frame->windowFlags();
            // Without CustomizeWindowHint Qt gives a window the usual title bar; with it the title
            // bar depends on WindowTitleHint. A frameless window has none in either case.
            const bool titled = !(f & Qt::FramelessWindowHint) &&
                                (!(f & Qt::CustomizeWindowHint) || (f & Qt::WindowTitleHint));
            if (!titled)
                a.findings.push_back({window->objectName(), QStringLiteral("(window)"),
                                      QStringLiteral("has no title bar: the user cannot move it")});
        }
    }
    const QSize hint = window->minimumSizeHint();
    if (hint.isValid() && (window->width() < hint.width() || window->height() < hint.height()))
        a.findings.push_back({window->objectName(), QStringLiteral("(window)"),
                              QStringLiteral("is smaller than its minimum size hint: %1 < %2")
                                  .arg(size_text(window->size()), size_text(hint))});
    // The part of the window its frame shows now (all of it outside a frame).
    QRect view = window->rect();
    // Turns the viewport into the window's coordinates: a window scrolled down by 50 px sits at
    // (0,-50) in its viewport, so the visible part starts at (0,50).
    if (QWidget* viewport = window->parentWidget(); viewport && qobject_cast<QScrollArea*>(viewport->parentWidget()))
        view = QRect(-window->pos(), viewport->size());
    // The whole window counts as reachable and `view` as what shows, so a command further down a
    // scrolling window is no finding unless the edge cuts it.
    a.walk(window, window->rect(), view);
    return a.findings;
}

namespace {

// The texts one control shows or offers, each with what it is.
void texts_of(const QObject* o, std::vector<std::pair<QString, QString>>& out)
{
    auto add = [&out](const QString& kind, const QString& text) {
        if (!text.trimmed().isEmpty()) out.emplace_back(kind, text);
    };
    if (auto* w = qobject_cast<const QWidget*>(o)) add(QStringLiteral("tooltip"), w->toolTip());
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) add(QStringLiteral("caption"), b->text());
    else if (auto* l = qobject_cast<const QLabel*>(o)) {
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) {
            QTextDocument doc;
            doc.setHtml(l->text());
            add(QStringLiteral("label"), doc.toPlainText());
        } else {
            add(QStringLiteral("label"), l->text());
        }
    } else if (auto* g = qobject_cast<const QGroupBox*>(o)) {
        add(QStringLiteral("group title"), g->title());
    } else if (auto* c = qobject_cast<const QComboBox*>(o)) {
        for (int i = 0; i < c->count(); ++i) add(QStringLiteral("combo item"), c->itemText(i));
    } else if (auto* t = qobject_cast<const QTabBar*>(o)) {
        for (int i = 0; i < t->count(); ++i) {
            add(QStringLiteral("tab"), t->tabText(i));
            add(QStringLiteral("tooltip"), t->tabToolTip(i));
        }
    } else if (auto* a = qobject_cast<const QAction*>(o)) {
        if (!a->isSeparator()) {
            add(QStringLiteral("menu command"), a->text());
            // An action without a tooltip of its own returns its text with the access key marks
            // taken out. Both forms are compared so that the derived tooltip is not judged as a
            // second text.
            if (a->toolTip() != a->text() && a->toolTip() != QString(a->text()).remove(QLatin1Char('&')))
                add(QStringLiteral("tooltip"), a->toolTip());
        }
    } else if (auto* m = qobject_cast<const QMenu*>(o)) {
        add(QStringLiteral("menu title"), m->title());
    } else if (auto* g = qobject_cast<const qd::ui::FlexGrid*>(o)) {
        // Headings and fixed cells, and the cells of the first rows (the
        // program's own words among the data: ticks, answers, events).
        for (int r = 0; r < g->Rows() && r < 200; ++r)
            for (int c = 0; c < g->Cols(); ++c)
                add(r < g->FixedRows() || c < g->FixedCols() ? QStringLiteral("grid heading") : QStringLiteral("grid cell"),
                    g->TextMatrix(r, c));
    } else if (auto* tw = qobject_cast<const QTreeWidget*>(o)) {
        if (const QTreeWidgetItem* h = tw->headerItem())
            for (int c = 0; c < tw->columnCount(); ++c) add(QStringLiteral("list heading"), h->text(c));
    } else if (auto* tv = qobject_cast<const QTableView*>(o)) {
        if (const QAbstractItemModel* m = tv->model()) {
            for (int c = 0; c < m->columnCount(); ++c)
                add(QStringLiteral("grid heading"), m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < m->rowCount(); ++r)
                add(QStringLiteral("grid heading"), m->headerData(r, Qt::Vertical).toString());
        }
    } else if (auto* te = qobject_cast<const QTextEdit*>(o)) {
        const QString text = te->toPlainText();
        add(QStringLiteral("text"), text);
        // The table may hold a row for one line of a longer text, which a lookup of the whole
        // would miss. A text of one line comes out twice; audit_language drops the repeat.
        for (const QString& line : text.split(QLatin1Char('\n'))) add(QStringLiteral("text line"), line);
    } else if (auto* pe = qobject_cast<const QPlainTextEdit*>(o)) {
        const QString text = pe->toPlainText();
        add(QStringLiteral("text"), text);
        for (const QString& line : text.split(QLatin1Char('\n'))) add(QStringLiteral("text line"), line);
    }
}

// The controls of a window, not into other windows; menus of the window
// (pop-up menus are windows of their own) are taken with their commands.
void controls_of(const QObject* parent, std::vector<const QObject*>& out)
{
    // Depth first, a parent before what it holds. Objects that are not widgets are kept as well,
    // since menu commands are actions. Hidden controls are not left out, so the texts of a page
    // not shown now are judged too.
    for (const QObject* o : parent->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (w && w->isWindow() && !qobject_cast<const QMenu*>(w)) continue;
        out.push_back(o);
        controls_of(o, out);
    }
}

}  // namespace

namespace {

// Controls that show a text from outside the program as it came, in
// whatever language it was written: the update server's message.
bool shows_outside_text(const QWidget* window, const QObject* control)
{
    return window->objectName() == QLatin1String("Form_msg") && control->objectName() == QLatin1String("txtmessaggio");
}

}  // namespace

std::vector<LayoutFinding> audit_language(QWidget* window, const qd::shell::TranslationTable& table, bool english)
{
    std::vector<LayoutFinding> findings;
    std::vector<std::pair<QString, QString>> texts;
    // One buffer serves all the controls and is cleared at each call. A text repeated within a
    // control is judged once, under the kind that came first: a button whose tooltip equals its
    // caption is reported as a tooltip.
    auto judge = [&](const QObject* o, const QString& control) {
        texts.clear();
        texts_of(o, texts);
        QStringList seen;
        for (const auto& [kind, text] : texts) {
            if (seen.contains(text)) continue;
            seen << text;
            const QString what = other_language_text(table, text, english);
            if (!what.isEmpty()) findings.push_back({window->objectName(), control, kind + QStringLiteral(" ") + what});
        }
    };
    // controls_of begins with the children, so the window's own tooltip has to be judged here;
    // texts_of does not read a window title, which follows separately.
    judge(window, QStringLiteral("(window)"));
    if (!window->windowTitle().trimmed().isEmpty()) {
        const QString what = other_language_text(table, window->windowTitle(), english);
        if (!what.isEmpty()) findings.push_back({window->objectName(), QStringLiteral("(window)"), QStringLiteral("title ") + what});
    }
    std::vector<const QObject*> controls;
    controls_of(window, controls);
    for (const QObject* o : controls) {
        if (shows_outside_text(window, o)) continue;
        QString control = o->objectName();
        if (control.isEmpty() || control.startsWith(QLatin1String("qt_"))) {
            if (auto* w = qobject_cast<const QWidget*>(o)) control = name_of(w);
            else control = QString::fromLatin1(o->metaObject()->className());
        }
        judge(o, control);
    }
    return findings;
}

QString describe(const LayoutFinding& f)
{
    return QStringLiteral("%1: %2 %3").arg(f.window, f.control, f.what);
}

}  // namespace qd::test
