// The football betting window as the host of its link condition editor
// (form_ANDLINK2): the matches in play, showing itself again, and its filter.
#include <QPointer>

#include <memory>

#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"

namespace qd::betting::ui {

namespace {

class FootballBettingHost : public LinkEditorHost {
public:
    explicit FootballBettingHost(frmquadrivo* window) : window_(window) {}

    int rows_in_play() const override {
        if (!window_) return 0;
        return static_cast<int>(rt::val(window_->lblpartsel->text().toStdString()));
    }
    bool decomposition() const override { return false; }
    void editor_closed(bool) override { show_window(); }
    void apply_filter() override {
        show_window();
        qd::ui::do_events();
        if (window_) window_->controllo_filtro(0);
    }

private:
    void show_window() {
        if (!window_) return;
        if (QWidget* frame = qd::ui::window_frame(window_)) frame->show();
        window_->show();
    }
    QPointer<frmquadrivo> window_;
};

}  // namespace

void frmquadrivo::attach_link_editor(QWidget* editor) {
    if (auto* e = dynamic_cast<LinkEditorWindow*>(editor)) e->set_host(std::make_shared<FootballBettingHost>(this));
}

}  // namespace qd::betting::ui
