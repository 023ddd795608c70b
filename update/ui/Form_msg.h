#pragma once
// The update message window "Messaggio": the update's message and "OK".
#include "platform/ui/forms.h"

#include <QPushButton>
#include <QTextEdit>

#include <string>

class Form_msg : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_msg(QWidget* parent = nullptr);

    void Command1_Click();

    // Loads the window, puts `message` into txtmessaggio and shows it
    // modally, centred on the screen; returns when the user has closed it.
    static void show_message(const std::string& message);

    QTextEdit* txtmessaggio = nullptr;
    QPushButton* Command1 = nullptr;
};
