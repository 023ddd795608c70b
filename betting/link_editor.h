#pragma once
// The And/Link condition editor: what the three editor windows (football
// betting, football decomposition, Formula 1) keep on screen, and the
// procedures that edit the process-wide link conditions. Plain C++ over the
// tables and a state struct; the windows draw the state and pass the number
// of rows their host has in play.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting/link_conditions.h"
#include "betting/link_filter.h"

namespace qd::betting {

enum class LinkEditorVariant {
    FootballBetting,        // form_ANDLINK2: 13 list rows, cells 0..13
    FootballDecomposition,  // form_ANDLINK: 20 check-box rows, cells 0..20 (21 inert)
    Formula1,               // Form_f1h: 13 list rows of Formula 1 events, cells 0..13
};

// Rows of a panel (13 or 20) and the last usable cell (13 or 20).
int editor_rows_of(LinkEditorVariant v);
inline int last_cell_of(LinkEditorVariant v) { return editor_rows_of(v); }

// A hit-count or run cell: grey "..." unavailable, white not admitted, yellow
// admitted, cyan kept.
enum class CellState : std::uint8_t { Unavailable, NotAdmitted, Admitted, Kept };
// A link button: disabled, light yellow (defined), green (the next free link).
enum class LinkButtonState : std::uint8_t { Disabled, Defined, Free };
// A cell of the admitted totals: dark grey "..." (beyond the links defined),
// light grey not admitted, light green admitted.
enum class TotalCellState : std::uint8_t { Unavailable, NotAdmitted, Admitted };

inline constexpr int kEditorCells = 22;  // cells 0..21 of the widest editor

struct EditorCell {
    CellState state = CellState::Unavailable;
    bool numbered = false;  // caption k; otherwise "..."
    bool operator==(const EditorCell&) const = default;
};
enum class CellRow { Hits, Runs };

// One event row: item 0 means no event; the row's choice is an item index.
// A check-box row holds two items (no event, its event) and choice 0 or 1.
struct EditorRowState {
    std::vector<EditorItem> items;
    int choice = 0;
    bool enabled = true;
    std::string caption;  // check-box caption
    std::string home_label, away_label, percentage;
    // The event code of the chosen item (0: none).
    int chosen_code() const;
};

using TranslateFn = std::function<std::string(const std::string&)>;

struct LinkEditorState {
    explicit LinkEditorState(LinkEditorVariant v = LinkEditorVariant::FootballBetting);

    LinkEditorVariant variant;
    TranslateFn translate;  // identity when empty

    int current_link = 1;
    int chosen_event_count = 0;
    std::vector<EditorRowState> rows;
    std::array<EditorCell, kEditorCells> hits{}, runs{};
    std::array<TotalCellState, kMaxLinks + 1> totals{};
    std::array<LinkButtonState, kMaxLinks> link_buttons{};

    // Captions.
    std::string link_title = "Link n.";   // Label1(2)
    std::string panel_caption = "AND 1";  // Framepiumeno
    std::string range_text;               // lblnlink
    std::string links_label = "0";        // Label2
    // What the two captions built from numbers show, to write them again in
    // another language: the link of the title (0: the bare "Link n.") and
    // the range (none before the editor is loaded).
    int title_link = 0;
    std::optional<std::pair<int, int>> range;

    // Enabled commands.
    bool next_panel_enabled = false;      // cmdandlik(3)
    bool previous_panel_enabled = false;  // cmdandlik(4)
    bool confirm_enabled = false;         // cmdandlik(2)
    bool delete_panel_enabled = false;    // cmdandlik(7)
    bool close_link_enabled = true;       // cmdframelink_ok
    bool close_link_green = false;        // its back colour: green, else button face
    bool apply_enabled = true;            // Command1
    bool exit_without_question = false;   // Tag "esci" of cmdandlik(8)
    bool confirm_lit = false;             // the blink phase of "Conferma" (red)

    std::array<EditorCell, kEditorCells>& cells(CellRow r) { return r == CellRow::Hits ? hits : runs; }
    const std::array<EditorCell, kEditorCells>& cells(CellRow r) const { return r == CellRow::Hits ? hits : runs; }
    std::string tr(const std::string& italian) const { return translate ? translate(italian) : italian; }
};

// The system window that opened an editor. It replaces finding the opener by
// window name and reading its controls.
class LinkEditorHost {
public:
    virtual ~LinkEditorHost() = default;
    // The rows (matches, drivers or event rows) in play, read afresh each time.
    virtual int rows_in_play() const = 0;
    // A decomposition window (its filter admits only the state k).
    virtual bool decomposition() const = 0;
    // The editor closed by "Esci": the host shows itself again; a
    // decomposition host left without links also clears its filtered counts.
    virtual void editor_closed(bool links_defined) = 0;
    // "Applica Filtro": the editor has closed; the host shows itself and
    // filters its bets by the tables.
    virtual void apply_filter() = 0;
};

// A host made of functions, for an opener that keeps its own window as state.
class FunctionLinkEditorHost : public LinkEditorHost {
public:
    std::function<int()> rows;
    bool is_decomposition = false;
    std::function<void(bool)> closed;
    std::function<void()> apply;

    int rows_in_play() const override { return rows ? rows() : 0; }
    bool decomposition() const override { return is_decomposition; }
    void editor_closed(bool links_defined) override {
        if (closed) closed(links_defined);
    }
    void apply_filter() override {
        if (apply) apply();
    }
};

// --- texts ------------------------------------------------------------------
// A number with a sign position: " 3", "-3".
std::string signed_number(int n);
// "da", blank, from, two blanks, "a", blank, to (bounds with a sign position),
// "da" and "a" in the interface language.
std::string range_text(int from, int to, const TranslateFn& translate);
// The range label and the link title of the editor, kept with their numbers.
void show_range(LinkEditorState& s, int from, int to);
void show_link_title(LinkEditorState& s, int link);
// The text of an event item of a list row: "type - value" of a football
// event, the event of a driver.
std::string editor_item_text_of(LinkEditorVariant v, int code, const TranslateFn& translate);
// Writes the captions built from numbers and the event items of the list
// rows again in the language of the moment.
void write_texts(LinkEditorState& s);
// Type text (characters 1..10, trimmed) and value text (from character 13,
// trimmed) of an entry, counted in characters.
struct EntryTexts {
    std::string type, value;
};
EntryTexts split_entry(std::string_view entry);

// --- codes ------------------------------------------------------------------
// The football code of a type and value text ("Handicap" H1..H3 give 9..11); 0 when none.
int converti_tipo(std::string_view tipo, std::string_view evento);
// The index, from 1, of the item showing code `num`; 0 for 500 and when no item shows it.
int converti_num(int num, const std::vector<EditorItem>& items);
// Formula 1: the code 4..7 whose translated text is `tipo`, 0 otherwise.
int converti_tipo_f1(std::string_view tipo, const TranslateFn& translate);
int converti_num_f1(int num, const std::vector<EditorItem>& items, const TranslateFn& translate);

// --- rows ---------------------------------------------------------------------
// The row as a host fills it (a list row, or a check-box row from its caption).
EditorRowState row_from_line(LinkEditorVariant v, const EditorLine& line);
// Rows of the screen in play: the host's count held to the rows that exist.
int rows_shown(const LinkEditorState& s, int rows_in_play);

// --- procedures ---------------------------------------------------------------
// Window loading: link 1, link buttons, "Totale Link attivi", range of link 1.
void editor_load(LinkConditionTables& t, LinkEditorState& s);
// Activation: every link back on panel 1, the current link's panel 1 drawn.
void editor_activate(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
// The 500 ms tick: "Conferma" alternates red and plain while enabled.
void confirm_blink_tick(LinkEditorState& s);

int Conta_link(LinkConditionTables& t);
// Panels of link l counted from panel 1 up to the first empty one.
int recount_panels(LinkConditionTables& t, int link);
void paint_link_buttons(LinkEditorState& s, int links);

void cmd_link_Click(LinkConditionTables& t, LinkEditorState& s, int index, int rows_in_play);
void andpiu(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void andmeno(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void visualizza_matrice_esistente(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);

// A row's choice changed (by the user or by the editor): recount and refresh cells.
void row_changed(const LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void set_row_choice(const LinkConditionTables& t, LinkEditorState& s, int row, int choice, int rows_in_play);
void ab_dis_condizionamenti(const LinkConditionTables& t, LinkEditorState& s);
// A press on cell k of a row of cells.
void press_cell(LinkEditorState& s, CellRow row, int k);

void conferma(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void cancella_tutto(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
// True when the panel was the link's last one and the link went with it.
bool cancella_quadro(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void elimina_link(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);

// --- commands -----------------------------------------------------------------
void command_annulla(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void command_conferma(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void command_step(LinkConditionTables& t, LinkEditorState& s, bool forward, int rows_in_play);
// "Elimina Link" after the question; `yes` the answer.
void command_delete_link(LinkConditionTables& t, LinkEditorState& s, bool yes, int rows_in_play);
void command_delete_panel(LinkConditionTables& t, LinkEditorState& s, int rows_in_play);
void link_total_refresh(LinkConditionTables& t, LinkEditorState& s);
// Double click on "Tipologia ed Evento": inverts the enabled rows for a decomposition host.
void header_double_click(const LinkConditionTables& t, LinkEditorState& s, bool decomposition_host, int rows_in_play);
// Whether "Esci" asks "Uscire senza applicare il filtro?".
bool exit_asks(const LinkConditionTables& t, const LinkEditorState& s);
// "T- Link": the first link without panels (21 when none); the pop-up is shown only when it is above 1.
int first_free_link(const LinkConditionTables& t);
// The total of all links admitted when no total 0..N is.
void default_admitted_total(LinkConditionTables& t);

// --- pop-up -------------------------------------------------------------------
enum class LinkPopupPanel { Range, Totals };
struct LinkPopupState {
    LinkPopupPanel panel = LinkPopupPanel::Totals;
    int link = 0;  // lblgruppo (0: the totals panel)
    int limit = 0, lower = 0, upper = 0;
    std::string title;  // "Link n. L"
    std::array<TotalCellState, kMaxLinks + 1> cells{};
    bool confirm_enabled = false;
};
// "Link n." and, on the range panel, the link's number.
std::string popup_title(const LinkPopupState& p, const TranslateFn& translate);
// Sets the pop-up up for the panel it opens with (every opening).
void popup_setup(const LinkConditionTables& t, LinkPopupState& p, LinkPopupPanel panel, int link,
                 const TranslateFn& translate);
void popup_set_lower(LinkPopupState& p, int value);
void popup_set_upper(LinkPopupState& p, int value);
void popup_toggle(LinkPopupState& p, int b, bool left_button);
// "Conferma" of the totals panel.
void popup_store_totals(LinkConditionTables& t, const LinkPopupState& p);
// "&OK" of the range panel: stores the range and closes the link in the editor.
void popup_store_range(LinkConditionTables& t, const LinkPopupState& p, LinkEditorState& editor);

}  // namespace qd::betting
