// The engine's life as zokocr drives it, in the front end's host order:
// dictionary directory, engine directory, ZOKInitKanjiRecog,
// ZOKInitJPostProc (with post-processing switched on), and at the end
// ZOKTerminateJPostProc and ZOKTerminateKanjiRecog.
//
// The paper kind fixes the engine's capacities for a page. Without
// --paper the engine starts with the smallest kind, and a page loaded
// later that the kind does not hold starts it again, before the page is
// set, with the smallest kind that does (a kind never shrinks in a run).
// A page cannot be measured before the engine starts: TIFF pages are read
// by the engine itself.
#pragma once
#include <string>

#include "zokocr/cli/options.h"

// The paper kinds zokocr starts the engine with, smallest paper first,
// and the side of the square each holds, in dots (the engine's paper
// side of the kind: kind 1 takes A4 at 400 dpi).
struct PaperKind {
    int kind;
    int sideDots;
};
constexpr PaperKind kPaperKinds[] = {{1, 4752}, {5, 5824}, {3, 7136}};
constexpr int kSmallestPaperKind = 1;

// The smallest kind whose side holds both sides of a page of width x
// height dots; the largest kind when none does.
int PaperKindFor(int width, int height);
// The side in dots of a kind of kPaperKinds; 0 for any other.
int PaperSideDots(int kind);

class EngineSession {
public:
    EngineSession() = default;
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Starts the engine with --paper, or else with the smallest kind;
    // false after its message when it cannot start.
    bool Start(const Options& options);
    // Before a page of width x height dots is set: without --paper, starts
    // the engine again with the kind the page needs when the current kind
    // does not hold it. False after its message when the engine cannot
    // start again (it is then stopped).
    bool HoldPage(int width, int height);
    int Paper() const { return paper_; }

private:
    bool StartWith(int paper);
    void Stop();

    Options options_;
    int paper_ = 0;
    bool started_ = false;
    bool postStarted_ = false;
};

// The directory of the libpagehub.so this program runs with.
std::string FrontEndDirectory();
// The directory of the engine and of the PDF module: the product's private
// directory beside the front end (zokocr/, in an installed tree) when there
// is one, else the front end's own directory (the build tree).
std::string ProductLibraryDirectory();
