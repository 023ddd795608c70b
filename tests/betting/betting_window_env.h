#pragma once
// What the betting window's offscreen tests share: a scratch program folder
// in Italian with scripted answers, and the window opened over a working
// table written there.
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

#include "betting/ui/frmquadrivo.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"

namespace qd::test {

struct BettingWindowEnv {
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<ui::ScriptedUiServices> services;
    std::unique_ptr<ui::ScopedServices> scope;

    void start()
    {
        dir = std::make_unique<QTemporaryDir>();
        mod_var::program_folder = dir->path().toStdString();
        mod_var::archive_folder = mod_var::program_folder + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services = std::make_shared<ui::ScriptedUiServices>();
        scope = std::make_unique<ui::ScopedServices>(services);
        mod_var::reset_system_conditions();
    }
    void stop()
    {
        scope.reset();
        dir.reset();
    }
    std::filesystem::path tmp_mdb() const { return std::filesystem::path(dir->path().toStdString()) / "tmp.mdb"; }

    // The window over tmp.mdb's working table, its statistics grid filled.
    static betting::ui::frmquadrivo* open_window(const std::filesystem::path& tmp)
    {
        auto* w = new betting::ui::frmquadrivo;
        w->iniz();
        w->open_working_table(tmp.string());
        w->carica_quote();
        w->popola_griglia_tot(false);
        return w;
    }
};

}  // namespace qd::test
