#pragma once
// The development viewer of a decomposition window and its print panel:
// which bet of which group is shown, the running number across the ticked
// groups, the enabled state of the group buttons and of "Indietro" /
// "Avanti", the default print range, the range check and the printouts a
// print makes. One set of functions for both windows (the Formula 1 window
// has no reduced kind).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decomposition/decomposition_model.h"

namespace qd::decomposition {

enum class DevelopmentKind { Integral, Filtered, Reduced };

// cmdescivis.Tag: "" integral, "f" filtered, "r" reduced (Formula 1: every
// tag but "f" is integral).
DevelopmentKind kind_of_tag(std::string_view tag, DecompositionKind window);
const char* tag_of_kind(DevelopmentKind kind);

// A count kept in a caption: the whole number the text begins with, 0 when none.
std::int64_t caption_count(std::string_view caption);

// The viewer's state (captions and tags of the original).
struct ViewerState {
    bool visible = false;          // pctvisualizzazione shown (viewer face)
    std::string cmdescivis_tag;    // kind shown
    int shown_k = 0;               // pctvisualizzazione.Tag
    std::int64_t running = 0;      // lblnscomm caption
    std::string lblnscomm_tag;     // "1" after a filtered or reduced opening
    int marker_group = -1;         // Shape6 beside cmdtipovis(g)
    bool avanti_enabled = false;   // Cmdavantivideo
    bool indietro_enabled = false; // cmdindietrovideo
    std::string lbltotsc, lbltotimp;
    // The bet on show: its table row and its position in the list shown.
    std::uint32_t row = 0;
    std::int64_t position = 0;
};

// What the viewer reads besides the model.
struct ViewerSources {
    const std::vector<std::uint32_t>* reduced_bets = nullptr;  // the reduced group's rows
    std::string total_to_pay;  // lbltotoalescomm(0)
    std::string lblscomgen;    // bets of the development in force
};

// conta_Scommesse: the running-number offset of group size k.
std::int64_t conta_Scommesse(const DecompositionModel& model, std::string_view tag, int k);
// The group's count of a kind (lblint, lblfiltrate or lblridotte of g).
std::int64_t kind_count(const DecompositionModel& model, DevelopmentKind kind, int g);
// The table row of position p (from 1) of group size k in a kind; nullopt
// when the list has no such element.
std::optional<std::uint32_t> row_at(const DecompositionModel& model, const ViewerSources& src, DevelopmentKind kind,
                                    int k, std::int64_t p);

// visualizza's bookkeeping: shows position p of group k (row and running number).
// false (nothing changes) when the list has no such element.
bool show_position(ViewerState& v, const DecompositionModel& model, const ViewerSources& src, int k, std::int64_t p);

// cmdsviluppo_Click(index): opens the viewer on a development; false when it
// stays closed (empty development or no group to show). The filtered opening
// starts on the first ticked group that kept bets.
bool cmdsviluppo_Click(ViewerState& v, DecompositionModel& model, const ViewerSources& src, int index);
// cmdtipovis_Click(g): the first bet of group size g + 2 in the kind shown.
void cmdtipovis_Click(ViewerState& v, const DecompositionModel& model, const ViewerSources& src, int g);
// cmdindietrovideo_Click / Cmdavantivideo_Click: one bet back / forward
// inside the group shown.
void cmdindietrovideo_Click(ViewerState& v, const DecompositionModel& model, const ViewerSources& src);
void Cmdavantivideo_Click(ViewerState& v, const DecompositionModel& model, const ViewerSources& src);
// cmdescivis_Click: back to the working face (the state keeps its values).
void cmdescivis_Click(ViewerState& v);

// --- print panel
struct PrintPanel {
    bool visible = false;  // pic_stampa
    int option = 1;        // Option1(0..2)
    std::string txtdalla, txtalla;
};
// Command1_Click: the panel opens with "1" to the total of the development
// the printouts use (reduced, else filtered, else integral).
void open_print_panel(PrintPanel& panel, const DecompositionModel& model);
// The range check of "Stampa": false when the last number is below the first
// (numbers read as the number each text begins with, 0 when none) and the
// option is not the summary alone.
bool print_range_valid(const PrintPanel& panel);

enum class Printout { Summary, IntegralDevelopment, FilteredDevelopment, ReducedDevelopment };
// The development a print uses: reduced when a reduced total is shown, else
// filtered when a link is defined, else integral (Formula 1: no reduced).
Printout development_printout(const DecompositionModel& model);
// The print jobs of "Stampa" in order, by the option chosen.
std::vector<Printout> printouts_for(const PrintPanel& panel, const DecompositionModel& model);
// After a print: hidden, "Riepilogo + Sviluppo" chosen again.
void after_print(PrintPanel& panel);

}  // namespace qd::decomposition
