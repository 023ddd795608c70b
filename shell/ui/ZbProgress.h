#pragma once
// The animated progress control: a band of blue shades that scrolls from
// right to left while work goes on, above a bar that shows a message once a
// bound value is reached. Its state is qd::shell::ProgressModel.
#include "shell/progress.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

class ZbProgress : public QWidget {
    Q_OBJECT
public:
    explicit ZbProgress(QWidget* parent = nullptr);

    int Interval() const { return model_.interval(); }
    void setInterval(int ms);
    long long Value() const { return model_.value(); }
    void setValue(long long v);
    bool Enabled() const { return model_.enabled(); }
    void setEnabled(bool on);
    long long MaxValue() const { return model_.max_value(); }
    void setMaxValue(long long v);
    QString MaxMessage() const { return QString::fromStdString(model_.max_message()); }
    void setMaxMessage(const QString& m);
    long long MinValue() const { return model_.min_value(); }
    void setMinValue(long long v);
    QString MinMessage() const { return QString::fromStdString(model_.min_message()); }
    void setMinMessage(const QString& m);

    const qd::shell::ProgressModel& model() const { return model_; }
    // Stored properties of the host window (see ProgressModel).
    void read_properties(const std::map<std::string, std::string>& stored);

    // The band picture: 835 x 256 pixels, two waves of #3366FF .. #98CBFF.
    static QPixmap band_picture();

    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QLabel* picMove = nullptr;
    QLabel* picMove2 = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblMinMessage = nullptr;
    QLabel* lblValue = nullptr;
    QLabel* lblPercent = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();
    void show_messages();
    void Timer1_Timer();
    qd::shell::ProgressModel model_;
};
