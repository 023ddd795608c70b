// The football betting window as the host of its link condition editor
// (form_ANDLINK2): the matches in play, showing itself again, and its filter.
#include <QPointer>

#include <memory>
#include <string>

#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"

namespace qd::betting::ui {

namespace {

class FootballBettingHost : public LinkEditorHost {
public:
    explicit FootballBettingHost(frmquadrivo* window)
        : window_(window), tag_before_(window ? window->model().cmdtabulato_tag : std::string()) {}

    int rows_in_play() const override {
        if (!window_) return 0;
        return static_cast<int>(rt::val(window_->lblpartsel->text().toStdString()));
    }
    bool decomposition() const override { return false; }
    // Left by its Esci, the editor applied no filter: the bets are the ones
    // listed before it opened, and so is the printout's choice of them.
    void editor_closed(bool) override {
        if (window_) window_->model().cmdtabulato_tag = tag_before_;
        show_window();
    }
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
    std::string tag_before_;
};

}  // namespace

void frmquadrivo::attach_link_editor(QWidget* editor) {
    if (auto* e = dynamic_cast<LinkEditorWindow*>(editor)) e->set_host(std::make_shared<FootballBettingHost>(this));
}

}  // namespace qd::betting::ui
