#pragma once
// The busy window shown during long work: "Elaborazione dati in corso
// attendere..." above a moving progress band. Callers show it, do their work
// yielding to window events now and then, and unload it; the completion
// message appears only then.
#include "platform/ui/forms.h"
#include "shell/ui/ZbProgress.h"

#include <QLabel>
#include <QTimer>

class form_ProgressBar : public qd::ui::Form {
    Q_OBJECT
public:
    explicit form_ProgressBar(QWidget* parent = nullptr);

    QWidget* Shape1 = nullptr;
    QLabel* Label52 = nullptr;
    ZbProgress* ZbProgress1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void Form_Unload(bool& cancel) override;

private:
    void Timer1_Timer();
};
