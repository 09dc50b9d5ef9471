// The program's own clock of where a page's time goes, kept only when the
// environment asks for it (ZOKOCR_TIMINGS=1): start-up (the engine started,
// or started again for a larger paper kind), load (the file decoded and
// the page handed to the front end), preparation (orientation, skew
// measurement and straightening, cleaning; the page is binarised by the
// first of them), layout, recognition (every step of every area but the
// closing one, and the tables), post-processing (the step that closes an
// area, which runs the end-of-area passes, context rules and the word
// lattice, over its lines; and the conversion of its chain into
// characters) and output (the text or JSON made and written, the PDF of
// --pdf, the page's end).
//
// Each page's seconds go to standard error as one line when the page is
// done, and the sums over all pages at the end:
//   zokocr-timings <TAB> FILE <TAB> PAGE <TAB> start-up <TAB> load <TAB> preparation <TAB>
//   layout <TAB> recognition <TAB> post <TAB> output
// with PAGE "all" for the sums. Output is counted with the page whose text
// was just made; in reading mode the document's output comes after the
// last page, so it is only in the sums.
#pragma once
#include <chrono>
#include <string>

enum class Phase { kStartUp, kLoad, kPreparation, kLayout, kRecognition, kPost, kOutput, kCount };

// True when ZOKOCR_TIMINGS is set to 1 (read once).
bool PhaseTimesOn();
// Adds seconds to a phase of the current page (nothing when off).
void AddPhaseSeconds(Phase phase, double seconds);
// Prints the current page's line and adds it to the sums; the page's clock
// starts again from zero.
void EndPhasePage(const std::string& file, int page);
// Prints the sums' line (pages counted so far plus what is not yet in a
// page).
void PrintPhaseTotals();

// Adds the time from its making to its end to a phase.
class PhaseScope {
public:
    explicit PhaseScope(Phase phase);
    ~PhaseScope();
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;
    // Counts what passed so far to another phase than the one it was made with.
    void Reassign(Phase phase) { phase_ = phase; }

private:
    Phase phase_;
    bool on_;
    std::chrono::steady_clock::time_point start_;
};

// Runs `work` with its time added to a phase; what it returns.
template <class Work>
auto Timed(Phase phase, Work&& work) -> decltype(work()) {
    PhaseScope scope(phase);
    return work();
}
