#pragma once
// frmapri, "Elenco Scommesse": the saved systems of the systems folder with
// their creation dates; saves the open system under a name (mode "nuovo"),
// reopens one (mode "apri"), and through its pop-up menu duplicates, renames,
// deletes, imports and sends systems.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/forms.h"
#include "systems/system_store.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QFrame;

namespace qd::ui {
class ListView;
class ListItem;
}  // namespace qd::ui

namespace qd::systems::ui {

struct FrmapriModel {
    QString mode;                      // the window's Tag: "apri" or "nuovo"
    std::string listed_folder;         // the folder the list shows
    bool importing = false;            // the list shows an import folder
    std::vector<ListedSystem> listed;  // by listing order
    std::optional<SystemKind> rename_kind;
};

class frmapri : public qd::ui::Form {
    Q_OBJECT
public:
    explicit frmapri(QWidget* parent = nullptr);

    const FrmapriModel& model() const { return model_; }

    Q_INVOKABLE void iniz_frmapri();
    void trova_sistemi();
    // True when no listed system of any kind bears the name (ignoring case).
    bool controllo_sistemi_esistenti(const QString& name) const;

    // Handlers.
    void ListView1_Click();
    void ListView1_ColumnClick(int column);
    void ListView1_MouseDown(int button);
    QString ListView1_AfterLabelEdit(qd::ui::ListItem* item, const QString& new_text);
    void Command4_Click();   // "&Salva Scommessa"
    void cmdapri_Click();    // "&Apri"
    void Command2_Click();   // "&Esci"
    void Command3_Click();   // "Ann&ulla" of the import panel
    void mnuduplica_Click();
    void cmddup_annulla_Click();
    void cmddup_conferma_Click();
    void mnuRinomina_Click();
    void mnuelimina_Click();
    void mnututti_Click();
    void mnuimporta_Click();
    void cmdimporta_Click();
    void mnuinvia_Click();

    // Controls.
    qd::ui::ListView* ListView1 = nullptr;
    QFrame* Picture2 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdapri = nullptr;
    QPushButton* Command2 = nullptr;
    QFrame* Picture3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblnome_avviso = nullptr;  // the name box's notice: not all that was typed was taken
    QLineEdit* txtsistema = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QFrame* picimporta = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdimporta = nullptr;
    QPushButton* Command3 = nullptr;
    QFrame* picduplica = nullptr;
    QLabel* lblduplica = nullptr;
    QLineEdit* txtduplica = nullptr;
    QPushButton* cmddup_conferma = nullptr;
    QPushButton* cmddup_annulla = nullptr;
    QLabel* frmduplica = nullptr;  // copy notice
    QListWidget* List1 = nullptr;  // the plain names, never shown
    QMenu* mnu = nullptr;
    QAction* mnuduplica = nullptr;
    QAction* mnuRinomina = nullptr;
    QAction* mnuinvia = nullptr;
    QAction* mnuimporta = nullptr;
    QAction* mnuelimina = nullptr;
    QAction* mnututti = nullptr;

private:
    SystemStore listed_store() const;
    SystemStore systems_store() const;
    // The selected item's system; nullopt when none.
    std::optional<ListedSystem> selected() const;
    void refresh();
    void set_panels_enabled(bool on);
    // The list's commands that write into the listed folder are offered
    // only while it is the systems folder (not while importing).
    void set_list_commands();
    // Such a command reached while importing: told, and true.
    bool refused_while_importing();
    void close_manager();
    // The list of the systems folder with the panel and list commands of the
    // window's mode (an import's folder, panel and commands left).
    void show_own_folder();
    // Every loaded window but the manager goes, each asking about its
    // unsaved work first; false (every window as it was) when the user stays.
    bool leave_other_windows();
    // Ends import and send: the manager opens afresh in mode "apri", or,
    // when the user stays with unsaved work, stays in its mode.
    void reopen_manager();
    // The rule of the save box's names, said once per window when typing hits it.
    void tell_save_name_rule();
    void show_save_name_notice(bool on, bool full);

    FrmapriModel model_;
    QString save_name_before_;  // the save box's text before the edit being filtered
    bool save_name_rule_told_ = false;
};

void register_frmapri();

}  // namespace qd::systems::ui
