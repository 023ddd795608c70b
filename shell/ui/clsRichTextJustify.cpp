#include "shell/ui/clsRichTextJustify.h"

#include "platform/runtime/error.h"

#include <algorithm>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

void select_none(QTextEdit* box)
{
    QTextCursor c(box->document());
    c.setPosition(0);
    box->setTextCursor(c);
}

template <typename Fn>
void for_blocks(QTextEdit* box, long first, long last, Fn fn)
{
    QTextDocument* doc = box->document();
    const int end_pos = std::max(0, doc->characterCount() - 1);
    const int from = static_cast<int>(std::clamp<long>(first, 0, end_pos));
    const int to = static_cast<int>(std::clamp<long>(last, from, end_pos));
    QTextBlock b = doc->findBlock(from);
    QTextCursor c(doc);
    while (b.isValid() && b.position() <= to) {
        c.setPosition(b.position());
        fn(b, c);
        b = b.next();
    }
}

}  // namespace

void clsRichTextJustify::Justify(QTextEdit* box, long first, long last)
{
    if (!box) return;
    if (!box->property("qd_no_advanced_typography").toBool()) {
        for_blocks(box, first, last, [](const QTextBlock& b, QTextCursor& c) {
            Qt::Alignment h = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            if (h == Qt::AlignLeft || h == Qt::AlignLeading || h == 0) {
                QTextBlockFormat f;
                f.setAlignment(Qt::AlignJustify);
                c.mergeBlockFormat(f);
            }
        });
    }
    select_none(box);
}

void clsRichTextJustify::Settabs(QTextEdit* box, const std::vector<long>& stops, long limit,
                                 long first, long& last)
{
    last += 4;
    if (!box) return;
    const std::size_t n = stops.empty() ? 0 : stops.size() - 1;
    if (n > 32) throw qd::Error("more than 32 tab stops");
    QList<QTextOption::Tab> tabs;
    for (std::size_t i = 0; i < n; ++i)
        if (stops[i + 1] <= limit)
            tabs.append(QTextOption::Tab(stops[i + 1] / 15.0, QTextOption::LeftTab));
    const long from = (first != 0 || last != 0) ? first : 0;
    const long to = (first != 0 || last != 0) ? last : 0;
    for_blocks(box, from, to, [&](const QTextBlock&, QTextCursor& c) {
        QTextBlockFormat f;
        f.setTabPositions(tabs);
        c.mergeBlockFormat(f);
    });
    select_none(box);
}
