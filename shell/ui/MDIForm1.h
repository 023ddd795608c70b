#pragma once
// The main window: the multiple-document frame that hosts every other window,
// its menu bar and the commands that open the child windows.
#include "platform/ui/skin.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

class QMdiSubWindow;

// Web pages and programs opened from the menu.
namespace qd::shell::web {
inline constexpr const char* kHomeItalian = "https://www.quadrivo-orbis.example/";
inline constexpr const char* kHomeEnglish = "https://www.quadrivo-orbis.example/en/";
inline constexpr const char* kProductPage = "https://www.quadrivo-orbis.example/quadrivo/";
inline constexpr const char* kEnglishManual = "https://www.quadrivo-orbis.example/en/manual.pdf";
inline constexpr const char* kFirstUseGuide = "https://www.quadrivo-orbis.example/guida-primo-utilizzo.pdf";
inline constexpr const char* kLiveResults = "https://www.quadrivo-orbis.example/risultati-live/";
// The archive update file (https only; the download refuses other schemes).
inline constexpr const char* kUpdateFile = "https://www.quadrivo-orbis.example/download/quad100.zlb";
inline constexpr const char* kMakerName = "Quadrivo Orbis Software";
inline constexpr const char* kHelpProgram = "guida.exe";
inline constexpr const char* kUpdaterProgram = "qdvupdate.exe";
inline constexpr const char* kCompanionProgram = "orbisstat.exe";
inline constexpr const char* kCompanionCaption = "    Orbis &Stat   ";
}  // namespace qd::shell::web

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Creates the main window (hidden) and runs its initialisation.
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The one main window of the process (nullptr before it exists).
    static MDIForm1* instance();

    // Initialisation: translates the captions from their Italian sources,
    // widens the top-level menu titles, shows the first-use guide only in
    // Italian, builds the window caption and the update command's caption.
    // Runs again after every language switch.
    void initialize();
    // Loading (once, at start-up): skin, language file and check marks,
    // sistemi/, nus.dat, lstupd, ca0261.mdb, nomess.
    void load();

    // Public procedures used by other windows.
    void mnuapri_Click();
    void mnucampionato_seleziona_Click();
    void mnucompetizioni_Click();
    void mnuformula1_Click();
    void mnuaggiorna_Click();
    // The page header of every printout on the default printer (portrait or
    // landscape); a printer error propagates to the printout (qd::Error).
    void intestazione_licenza(bool portrait);
    // Prints a text on the default printer at line y, column x + x1 (x2 is
    // not used); failures are skipped.
    void centraincolonna(const std::string& text, float x, float x1, float x2, float y);
    // The menus File, Archivi and Gestione Scommesse are enabled exactly when
    // no loaded window keeps them disabled (window_registry.h) and no hold
    // is taken. Runs whenever a window is loaded or unloaded; a window whose
    // declaration changes calls it.
    void update_main_menus();
    bool main_menus_enabled() const;
    // Keeps the three menus disabled while it lives (the manual archive
    // update, which opens no window of its own while it runs).
    class MainMenusHold {
    public:
        explicit MainMenusHold(MDIForm1* main);
        ~MainMenusHold();
        MainMenusHold(const MainMenusHold&) = delete;
        MainMenusHold& operator=(const MainMenusHold&) = delete;
    private:
        QPointer<MDIForm1> main_;
    };
    void mnusccalcio_Click();
    void mnuscformula1_Click();
    void crea_progress();
    void goto_quadrivo_HP();

    // The other commands.
    void mnuhandicap_Click();
    void mnuItaliano_Click();
    void mnuInglese_Click();
    void mnuesci_Click();
    void mnucampionato_crea_Click();
    void mnuNotificaAggiornamenti_Click();
    void companion_Click();
    void start_folder_program(const char* file_name);
    void mnugiudalinea_Click();
    void mnuprimoutilizzo_Click();
    void mnuinfo_Click();
    void mnulink_Click();
    void mnuAlta_Click();
    void mnuMedia_Click();
    void RisultatiTempoReale_Click();

    // Places a child window in the client area (idempotent); returns its frame.
    QMdiSubWindow* attach_child(QWidget* child);
    // Step 6 of the window-opening commands: Top = client height / 2 - height /
    // 2, Left = outer width / 2 - width / 2 - 75 twips.
    void center_loaded_window(QWidget* child);

    // The name of the bet system open (its name is also in the caption).
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    // Hooks of the archive update (filled in by the update code).
    std::function<void()> on_update_check;   // Timer1, every 30 s
    std::function<void()> on_update_blink;   // Timer2, every second
    std::function<void()> on_update_command; // "Aggiorna archivi on line"
    std::function<void()> on_create_progress;
    // "Notifica aggiornamento archivi" with the entry's new check state.
    std::function<void(bool on)> on_update_notifications;

    QMdiArea* mdiArea = nullptr;
    // The blank disabled title shown while a child with its own menu is active.
    QAction* child_menu_title = nullptr;
    qd::ui::Skin Skin1{qd::ui::Skin::Kind::MainWindow};
    qd::ui::Skin Skin2{qd::ui::Skin::Kind::ChildWindow};
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Pct_big = nullptr;
    QWidget* pct_small = nullptr;
    QLabel* lblprogress[2] = {nullptr, nullptr};

    // Menus, as the layout names them.
    QMenu* mnufile = nullptr;
    QAction* mnuapri = nullptr;
    QAction* mnunuovasc = nullptr;
    QAction* mnunuovascF1 = nullptr;
    QAction* mnuhandicap = nullptr;
    QMenu* mnuLingua = nullptr;
    QAction* mnuItaliano = nullptr;
    QAction* mnuInglese = nullptr;
    QAction* mnuesci = nullptr;
    QMenu* mnuarchivi = nullptr;
    QAction* mnucampionato_crea = nullptr;
    QAction* mnucampionato_seleziona = nullptr;
    QAction* mnucompetizioni = nullptr;
    QAction* mnuformula1 = nullptr;
    QAction* mnuaggiorna = nullptr;
    QAction* mnuNotificaAggiornamenti = nullptr;
    QMenu* mnu_quadrivo = nullptr;
    QAction* mnusccalcio = nullptr;
    QAction* mnuscformula1 = nullptr;
    QAction* mnucompanion = nullptr;
    QMenu* mnuguida = nullptr;
    QAction* mnugiudalinea = nullptr;
    QAction* mnuprimoutilizzo = nullptr;
    QAction* mnuinfo = nullptr;
    QAction* mnulink = nullptr;
    QMenu* mnupronostici = nullptr;
    QAction* mnuAlta = nullptr;
    QAction* mnuMedia = nullptr;
    QAction* RisultatiTempoReale = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build_menus();
    void build_strips();
    void language_switch(const char* language);
    void set_update_caption();
    void predictions(const char* level);
    // Before a predictions run: the windows of the analysis on screen close,
    // each asking about its unsaved work first; false (nothing closed) when
    // the user stays.
    bool leave_open_analysis();
    void open_page(const QString& url);
    QWidget* load_fresh(const QString& name);

    QString tag_;
    int main_menu_holds_ = 0;
    // The main menu titles hidden while a child's own menu bar stands in.
    QList<QPointer<QAction>> menus_under_child_title_;
    bool closing_ = false;  // the close's questions on screen
};
