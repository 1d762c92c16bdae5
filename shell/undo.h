// Undo and redo for the whole tape: the sheet, the stored calculations, the memories,
// the variables and the name of the file in use, as one history of steps.
//
// A step is whatever one command changed of those (a pop, a paste, Clear, Open, a
// memory saved...), or the typing in one box until the person types into another,
// a term pops or a command runs. The history keeps, for each step, the tape as it
// stood before it (and, for redo, after it), with the focus and the caret; undo puts
// that back through the sheet's and the store's own restore paths, so the boxes, the
// marks and the answer are rebuilt as the change path builds them, and leaves the
// sheet not clean. Save and Save As are no steps: a written file stays written.
//
// A stored calculation never changes once made, and most steps leave the column and
// the store as they were, so consecutive snapshots share those pieces: a long history
// at a full store costs little. The history holds MAX_STEPS steps, and fewer while
// its pieces would take more than MAX_BYTES (only boxes of many thousands of
// characters come near that); the oldest go first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_ops.h"
#include "sheet/sheet.h"
#include "store/calc_file.h"
#include "store/saved_calcs.h"

namespace shell {

class TapeHistory {
public:
    static constexpr std::size_t MAX_STEPS = 1000;
    static constexpr std::size_t MAX_BYTES = std::size_t{32} << 20;

    TapeHistory(sheet::Sheet& sheet, store::SavedCalcs& calcs, store::CalcFile& file);

    // Forgets every step: what the tape holds now is where undo stops.
    void reset();

    // A change of an edit control (its EN_CHANGE): change runs the change path. Typing
    // into the box that was typed into last joins that step; a pop or a paste is a step
    // of its own.
    void edited(ui::Hwnd control, const std::function<void()>& change);
    // The person pastes into a box: the change that follows is a step of its own.
    void pasting() { pasteNext_ = true; }
    // Runs a command; what it changed of the tape becomes one step, unless undoable is
    // false (the file commands that only write). Changes made inside, also nested
    // commands, belong to it.
    void command(const std::function<void()>& run, bool undoable = true);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }
    // What the history's snapshots hold on the heap, each shared piece counted once.
    std::size_t bytes() const { return bytes_; }

private:
    // A piece that snapshots share, with its size and how many snapshots in the
    // history hold it: it is counted once, when the first comes in, and leaves the
    // count with the last.
    template <class T>
    struct Counted {
        T value;
        std::size_t bytes = 0;
        mutable int held = 0;
    };
    using Text = std::shared_ptr<const Counted<std::string>>;
    using Terms = std::shared_ptr<const Counted<std::vector<std::string>>>;
    // Where the focus was: the input, a term box (by its term, oldest first), a
    // variable box, or elsewhere (the input gets it back).
    enum class Place : std::uint8_t { Input, Term, Variable, Elsewhere };
    struct Snapshot {
        Terms terms;
        std::string input;  // the input box's text as typed, before the filter
        std::array<std::string, 3> variables, memories;
        std::vector<Text> blocks;
        std::string fileName;
        Place focus = Place::Input;
        int focusIndex = 0;
        int caret = 0;
        std::size_t ownBytes = 0;  // what this snapshot holds that no other one shares
    };

    template <class T>
    static std::shared_ptr<const Counted<T>> piece(T value, std::size_t bytes);
    // The tape now; pieces equal to those of like are shared with it.
    Snapshot capture(const Snapshot& like);
    void takeFocus(Snapshot& s) const;  // the focus and caret as they are now
    static bool sameTape(const Snapshot& a, const Snapshot& b);
    // The text the control shows in s, for a caret taken back over an edit.
    static const std::string* textOf(const Snapshot& s, Place place, int index);
    void apply(const Snapshot& s);
    void push(std::deque<Snapshot>& stack, Snapshot s);
    void drop(Snapshot& s);  // before it goes: its pieces no other one holds leave the count
    void clearRedo();
    void keepWithinBounds();

    sheet::Sheet& sheet_;
    store::SavedCalcs& calcs_;
    store::CalcFile& file_;
    std::deque<Snapshot> undo_;  // oldest first; each the tape before its step
    std::deque<Snapshot> redo_;  // the step undone last at the back
    Snapshot settled_;            // the tape after the last change
    std::size_t bytes_ = 0;
    ui::Hwnd typingIn_ = 0;       // the box whose typing the newest step holds
    bool busy_ = false;           // inside a change, a command or a restore
    bool pasteNext_ = false;
};

}  // namespace shell
