#pragma once
// The search as the football betting window runs it: what it needs of the
// analysis chooser.
#include <QString>

#include <vector>

#include "analysis/chooser_model.h"
#include "analysis/saved_choice.h"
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
    // The predictions chooser of the main menu: the search's result is not
    // shown (the betting window stays hidden while the predictions are drawn
    // from its grid) and an empty result is the chooser's to tell.
    virtual bool keeps_result_hidden() const { return false; }
};

// The chooser as the reopening of a saved football system drives it: marked
// as restoring a system with the saved mode, date and days (its showing
// then keeps them), turned into the progress window of the reading, set up,
// given the saved choice, its progress put away at the end.
class ReopeningChooser {
public:
    virtual ~ReopeningChooser() = default;
    virtual void apply_restored_settings(const analysis::RestoredAnalysisSettings& settings) = 0;
    virtual void show_reading_progress() = 0;
    virtual void campionati_tutti() = 0;
    // The saved leagues, match days, seasons and (with cups) the chosen cup
    // matches, which the caller has written to templist.dat.
    virtual void apply_saved_choice(const analysis::SavedChoice& choice, const std::vector<analysis::CupChoice>& cups) = 0;
    virtual void hide_reading_progress() = 0;
};

}  // namespace qd::betting::ui
