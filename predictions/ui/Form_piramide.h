#pragma once
// The statistical pyramid window: ten rows of cells (row k shows slots 1 to
// k, each with its league label, its two teams and the slot's event), a
// print button and the button that closes it and shows the betting window
// again.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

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

    void Command1_Click();  // "Chiudi Piramide"
    void Command2_Click();  // "Stampa"
    // The window laid out as the printed sheet, rendered at full size.
    qd::print::RasterImage sheet_image();

    std::array<QLabel*, 55> lblserie{};
    std::array<QLabel*, 110> lblpartite{};
    std::array<QLabel*, 55> Label1{};  // event captions
    std::array<QLabel*, 10> Label6{};  // row captions
    QLabel* Label11 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void Form_Unload(bool& cancel) override;

private:
    QPointer<QWidget> return_window_;
};
