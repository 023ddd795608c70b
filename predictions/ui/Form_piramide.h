#pragma once
// The statistical pyramid window: a light blue sheet with ten rows of cells
// (row k shows slots 1 to k, each with its league label, its two teams and
// the slot's event), the advice box for decomposing the bet of 10 events with
// its arrow down to that row, and a footer shown only on paper. The sheet is
// taller than the window: a scroll bar moves it a row at a time. "Stampa"
// prints the whole sheet on one page; "Chiudi Piramide" closes the window and
// shows the betting window again.
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <array>

#include "platform/print/print_surface.h"
#include "platform/ui/forms.h"
#include "predictions/pyramid.h"

class Form_piramide : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_piramide(QWidget* parent = nullptr);

    // Writes the captions of lblserie and lblpartite from the slots.
    void fill(const std::array<qd::predictions::PyramidSlot, qd::predictions::pyramid_slot_count>& picked);
    // The betting window to show again on every close (may be null).
    void set_return_window(QWidget* window) { return_window_ = window; }

    void VScroll1_Change();
    void Command1_Click();  // "Chiudi Piramide"
    void Command2_Click();  // "Stampa"
    // The whole sheet as it prints: every row, the advice box, the arrow and
    // the footer, on white, without scroll bar, buttons or sheet outline. The
    // screen layout is as it was afterwards.
    qd::print::RasterImage sheet_image();

    // Fonts stepped down where a translated caption would not fit its label.
    void translate_texts() override;

    QScrollArea* Frame1 = nullptr;     // the viewport
    QScrollBar* VScroll1 = nullptr;    // values 0 to 5, a row a step
    QFrame* FramePiramide = nullptr;   // the sheet
    qd::ui::Shape* Shape4 = nullptr;   // the sheet's outline (screen only)
    QLabel* Label11 = nullptr;         // the title
    std::array<QLabel*, 55> lblserie{};
    std::array<QLabel*, 110> lblpartite{};
    std::array<QLabel*, 55> Label1{};  // event captions
    std::array<QLabel*, 10> Label6{};  // row captions
    std::array<QWidget*, 10> Shape12{};  // row bands
    QFrame* Frame2 = nullptr;          // the advice box
    std::array<QLabel*, 12> Label3{};  // its texts (item 2 unused)
    std::array<QWidget*, 4> Line{};    // the arrow (Line1 to Line4)
    QFrame* Frame6 = nullptr;          // the footer (printed only)
    qd::ui::Shape* Shape1 = nullptr;
    QLabel* Image2 = nullptr;
    std::array<QLabel*, 4> lblfooter{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fit_fonts();
    QPointer<QWidget> return_window_;
};
