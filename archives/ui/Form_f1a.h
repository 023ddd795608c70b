#pragma once
// The championship creation window: a season year and a championship (or a
// typed name), the archives already saved, and the creation of a new one.
#include <QLabel>
#include <QPushButton>

#include <vector>

#include "archives/catalogue_lists.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"

namespace qd::archives::ui {

class Form_f1a : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_f1a(QWidget* parent = nullptr);

    // --- public procedures
    void inizializza_griglia();
    void scrivi_lista();
    void carica_griglia();
    // Creates the archive; false when it could not be created (the user was told).
    bool creazione_campionato();
    bool controllo_campionati_esistenti();

    // --- event handlers
    void Form_Activate();
    void Combo2_Click();
    void cmdconferma_Click();
    void Command1_Click();

    // The chosen name: the typed one under "Altro . . . ", else the entry.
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
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void Form_Unload(bool& cancel) override;

private:
    std::vector<ArchiveListRecord> list_;
    std::string folder_;
    bool centred_ = false;
    bool created_ = false;
};

}  // namespace qd::archives::ui
