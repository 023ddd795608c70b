#pragma once
// The splash window: at start-up it loads the main window and enters the
// program ("Entra", any key, or after 25 seconds); opened from the menu it is
// the About window, whose button, a key or the 25 seconds only close it.
#include "platform/ui/forms.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

class frmSplash : public qd::ui::Form {
    Q_OBJECT
public:
    enum class Mode { StartUp, About };
    explicit frmSplash(Mode mode, QWidget* parent = nullptr);
    ~frmSplash() override;

    Mode mode() const { return mode_; }
    void Command1_Click();
    void Image2_Click();
    // After a language switch: the pictures and the version line in the new
    // language.
    void translate_texts() override;

    // The background pictures (Italian layout, English versions).
    static QPixmap background_picture(bool english);
    static QPixmap updater_picture(bool english);
    static QString version_text();  // major.minor.revision

    QPushButton* Command1 = nullptr;
    QLabel* lblVersion = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QLabel* Image2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void Form_Unload(bool& cancel) override;

private:
    void set_pictures();
    void set_version_line();
    void key_entered();
    void enter_program();
    void Timer3_Timer();
    Mode mode_;
    QPixmap background_;
};
