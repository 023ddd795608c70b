#include "platform/ui/enter_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace qd::ui {

namespace {

constexpr const char* kHasEnterKey = "qd_enter_key";

bool is_enter(const QKeyEvent* k) {
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    // The keypad's Enter carries the keypad's mark; any other modifier makes
    // another key (Alt+Enter, Ctrl+Return) that the button never took.
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Sits on each push button, so it sees a key only after the application's
// own filters (the rule of commands, which drops a key a running command
// does not let through) have let it reach the button.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (!is_enter(key)) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        // A dialog's button and a default button answer the key themselves.
        if (!button || button->autoDefault() || button->isDefault()) return false;
        key->accept();
        if (key->isAutoRepeat() || !button->isEnabled() || !button->isVisible()) return true;
        try {
            button->click();
        } catch (...) {
            // The button's handlers report their own failures; nothing
            // leaves an event filter.
        }
        return true;
    }
};

// Puts the filter above on every push button as it is polished (before it
// first shows).
class EnterKeyRule : public QObject {
public:
    explicit EnterKeyRule(QObject* parent) : QObject(parent), presser_(new EnterPressesButton(this)) {}

    void take(QObject* o) const {
        auto* button = qobject_cast<QPushButton*>(o);
        if (!button || button->property(kHasEnterKey).toBool()) return;
        button->setProperty(kHasEnterKey, true);
        button->installEventFilter(presser_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Polish) take(watched);
        return false;
    }

private:
    EnterPressesButton* presser_;
};

QPointer<EnterKeyRule>& installed_rule() {
    static QPointer<EnterKeyRule> rule;
    return rule;
}

}  // namespace

void install_enter_key_rule() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed_rule()) return;
    auto* rule = new EnterKeyRule(app);
    app->installEventFilter(rule);
    installed_rule() = rule;
    if (qobject_cast<QApplication*>(app))
        for (QWidget* w : QApplication::allWidgets()) rule->take(w);
}

bool enter_key_rule_installed() { return !installed_rule().isNull(); }

}  // namespace qd::ui
