#pragma once
// Paragraph formatting of a rich-text box: justification of left-aligned
// paragraphs and tab stops. Used by the predictions table window.
#include <vector>

class QTextEdit;

class clsRichTextJustify {
public:
    // Paragraphs touching the characters first..last that are left-aligned
    // become justified; centred, right-aligned and justified ones stay. A
    // control that refuses advanced typography (property
    // "qd_no_advanced_typography" true) keeps its alignment. Afterwards the
    // caret is at 0 and nothing is selected.
    void Justify(QTextEdit* box, long first, long last);

    // Tab stops (twips) of the paragraphs of first..last (last raised by 4 in
    // the caller's variable; 0..0 means the paragraph at the start): stop i
    // (index 1..n of `stops`, index 0 unused) is set when it is at most
    // `limit`. At most 32 stops; more is an error (qd::Error). Caret to 0.
    void Settabs(QTextEdit* box, const std::vector<long>& stops, long limit, long first, long& last);
};
