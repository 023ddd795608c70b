#pragma once
// The search as the football betting window runs it: what it needs of the
// analysis chooser.
#include <QString>

#include "analysis/search_plan.h"
#include "betting/ui/frmquadrivo.h"

class QWidget;

namespace qd::betting::ui {

// The analysis chooser (Form_scelta_camp) as the search sees it: its values,
// its progress panel, and the window whose commands are disabled while the
// search runs.
class SearchChooser : public SearchProgressView {
public:
    virtual analysis::ChooserState chooser_state() const = 0;
    virtual QWidget* chooser_window() = 0;
    // The league being analysed (Label2(0), lblmsgprogress(0) and (1)).
    virtual void show_league(const QString& caption) { set_progress_captions(caption); }
    // cmbgior_camp(slot).Tag: the team count of the last season found.
    virtual void set_team_count_tag(int slot, const QString& teams) {}
    // The result is shown: the chooser hides itself.
    virtual void hide_chooser() {}
};

}  // namespace qd::betting::ui
