#pragma once
// The cup competition creation window: a season, a competition (or a name
// typed under "Altro"), the cup archives already saved, confirm or cancel.
#include <QLabel>
#include <QPushButton>

#include "archives/ui/archive_list_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"

namespace qd::archives::ui {

class Form_coppa2 : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_coppa2(QWidget* parent = nullptr);

    // --- public procedures
    void inizializza_griglia();
    void scrivi_lista();
    void carica_griglia();
    // Creates the archive of the chosen name and season and refreshes the
    // list. Returns false when nothing was created (the user has been told).
    bool creazione_campionato();
    bool controllo_campionati_esistenti();

    // --- event handlers
    void Combo2_Click();
    void cmdconferma_Click();
    void Command1_Click();

    // The chosen competition name: txtcomp while it is shown, else the
    // competition of Combo2 as offered (in Italian, whatever the list shows).
    QString chosen_name() const;
    // The prompt of the name box in the new language.
    void translate_texts() override;

    QWidget* Frame1 = nullptr;
    qd::ui::ComboBox* Cmbstagione = nullptr;
    qd::ui::ComboBox* Combo2 = nullptr;
    qd::ui::TextBox* txtcomp = nullptr;
    QPushButton* cmdconferma = nullptr;
    QPushButton* Command1 = nullptr;
    qd::ui::ListView* ListView1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

protected:
    void Form_Unload(bool& cancel) override;
    void showEvent(QShowEvent* e) override;

private:
    void build_layout();
    bool closing_by_button_ = false;
    bool centred_ = false;
    ArchiveListStyle list_style_;
    std::string archive_folder_;
};

}  // namespace qd::archives::ui
