#pragma once
// The handicap setting window: the side that receives the handicap and its
// size in goals, kept in archivi/hnd.dat.
#include "platform/ui/forms.h"
#include "shell/handicap.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

class Form_handicap : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_handicap(QWidget* parent = nullptr);

    void cmdconferma_Click();
    void cmdannulla_Click();

    QWidget* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Shape1[2] = {nullptr, nullptr};
    QRadioButton* Option1[2] = {nullptr, nullptr};
    qd::ui::Shape* Shape2[2] = {nullptr, nullptr};
    QComboBox* Combo1 = nullptr;
    qd::ui::Shape* Shape3 = nullptr;
    QPushButton* cmdannulla = nullptr;
    QPushButton* cmdconferma = nullptr;

protected:
    void Form_Unload(bool& cancel) override;

private:
    std::string file_path() const;
    void close_window();
    std::optional<qd::shell::HandicapSetting> stored_;
};
