/*
 * Records the tape as snapshots and walks back and forth through them. Edits and commands both run
 * their change first, then capture the result and compare it with the settled snapshot; if the
 * tape differs, the state from before goes on the undo stack, except for typing that continues a
 * step. Undo and redo move one snapshot between the stacks and write it back through the sheet and
 * the store. A busy flag keeps changes made inside a command or a restore from becoming steps.
 * Every snapshot enters a stack through push and is given up through drop, which keeps the byte
 * count right.
 */
#include "shell/undo.h"

#include <algorithm>
#include <span>
#include <utility>

namespace shell {

namespace {

// The heap a string holds beyond itself (short ones live inside it).
std::size_t heapOf(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }

constexpr std::size_t SHARED_OVERHEAD = 16;  // a shared_ptr's control block

}  // namespace

// The piece starts with no holders; its bytes join the history's total only when a snapshot that
// has it is pushed.
template <class T>
std::shared_ptr<const TapeHistory::Counted<T>> TapeHistory::piece(T value, std::size_t bytes) {
    auto p = std::make_shared<Counted<T>>();
    p->value = std::move(value);
    p->bytes = sizeof(Counted<T>) + SHARED_OVERHEAD + bytes;
    return p;
}

TapeHistory::TapeHistory(sheet::Sheet& sheet, store::SavedCalcs& calcs, store::CalcFile& file)
    : sheet_(sheet), calcs_(calcs), file_(file) {}

void TapeHistory::reset() {
    for (Snapshot& s : undo_) drop(s);
    for (Snapshot& s : redo_) drop(s);
    undo_.clear();
    redo_.clear();
    // Captured against an empty snapshot, so every piece is made anew.
    settled_ = capture(Snapshot{});
    typingIn_ = 0;
    pasteNext_ = false;
}

TapeHistory::Snapshot TapeHistory::capture(const Snapshot& like) {
    Snapshot s;
    const std::span<const std::string> terms = sheet_.terms();
    if (like.terms && std::ranges::equal(like.terms->value, terms)) {
        s.terms = like.terms;
    } else {
        std::vector<std::string> copy(terms.begin(), terms.end());
        std::size_t bytes = copy.capacity() * sizeof(std::string);
        for (const std::string& t : copy) bytes += heapOf(t);
        s.terms = piece(std::move(copy), bytes);
    }
    s.input = sheet_.ui().getText(sheet_.controls().inputBox);
    s.variables = sheet_.variableTexts();
    s.memories = sheet_.memories();
    const std::span<const std::string> blocks = calcs_.blocks();
    s.blocks.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Blocks are matched by position: if A, B, C becomes A, C, then A is shared, but C now
        // stands against B and gets a new piece.
        if (i < like.blocks.size() && like.blocks[i]->value == blocks[i]) {
            s.blocks.push_back(like.blocks[i]);
        } else {
            std::string block = blocks[i];
            const std::size_t bytes = heapOf(block);
            s.blocks.push_back(piece(std::move(block), bytes));
        }
    }
    s.fileName = file_.currentFileName();
    takeFocus(s);
    // Shared pieces are left out here, since push and drop count them separately.
    std::size_t own = sizeof(Snapshot) + heapOf(s.input) + heapOf(s.fileName) + s.blocks.capacity() * sizeof(Text);
    for (const std::string& t : s.variables) own += heapOf(t);
    for (const std::string& t : s.memories) own += heapOf(t);
    s.ownBytes = own;
    return s;
}

void TapeHistory::takeFocus(Snapshot& s) const {
    ui::UiOps& ui = sheet_.ui();
    const sheet::SheetControls& c = sheet_.controls();
    const ui::Hwnd focus = ui.getFocus();
    s.focus = Place::Elsewhere;
    s.focusIndex = 0;
    s.caret = 0;
    if (focus == 0) return;
    if (focus == c.inputBox) {
        s.focus = Place::Input;
    } else if (const auto v = std::ranges::find(c.variableBoxes, focus); v != c.variableBoxes.end()) {
        s.focus = Place::Variable;
        s.focusIndex = static_cast<int>(v - c.variableBoxes.begin());
    } else if (const int i = sheet_.boxOf(focus); i != 0) {
        // Counted from the highest box: of 5 boxes, box 5 gives 0 and box 1 gives 4. apply
        // reverses this with the same subtraction.
        s.focus = Place::Term;
        s.focusIndex = sheet_.boxCount() - i;
    } else {
        return;
    }
    s.caret = ui.getCaret(focus);
}

// Focus and caret are not compared, so moving them alone makes no step. Equal pointers settle a
// block without reading its text.
bool TapeHistory::sameTape(const Snapshot& a, const Snapshot& b) {
    const auto sameText = [](const Text& x, const Text& y) { return x == y || x->value == y->value; };
    return (a.terms == b.terms || (a.terms && b.terms && a.terms->value == b.terms->value)) && a.input == b.input &&
           a.variables == b.variables && a.memories == b.memories && a.fileName == b.fileName &&
           std::ranges::equal(a.blocks, b.blocks, sameText);
}

// Null means there is no text to measure, and edited then leaves the caret at 0. The pointer
// reaches into the snapshot, so it is good only while that stays unchanged.
const std::string* TapeHistory::textOf(const Snapshot& s, Place place, int index) {
    switch (place) {
    case Place::Input: return &s.input;
    case Place::Variable: return &s.variables[static_cast<std::size_t>(index)];
    case Place::Term:
        if (s.terms && index >= 0 && index < static_cast<int>(s.terms->value.size()))
            return &s.terms->value[static_cast<std::size_t>(index)];
        return nullptr;
    case Place::Elsewhere: return nullptr;
    }
    return nullptr;
}

void TapeHistory::edited(ui::Hwnd control, const std::function<void()>& change) {
    // Inside a command or a restore the change still runs, but the outer call captures its effect.
    if (busy_) {
        change();
        return;
    }
    Snapshot now;
    const int boxesBefore = sheet_.boxCount();
    {
        const sheet::ScopedFlag busy(busy_);
        change();
        now = capture(settled_);
    }
    if (sameTape(now, settled_)) return;
    // The exchange stands first so that the paste flag is cleared even when the box count changed
    // too; the other way round, the short circuit would leave it set for a later edit.
    const bool ownStep = std::exchange(pasteNext_, false) || sheet_.boxCount() != boxesBefore;
    // Further typing in the same box skips this block: only the settled state advances, and the
    // newest undo entry keeps the tape from before the first keystroke.
    if (ownStep || control != typingIn_) {
        // Before the step the focus was in this box, with the caret where the edit began.
        Snapshot before = settled_;
        before.focus = now.focus;
        before.focusIndex = now.focusIndex;
        before.caret = 0;
        const std::string* was = textOf(settled_, now.focus, now.focusIndex);
        const std::string* is = textOf(now, now.focus, now.focusIndex);
        if (was && is) {
            const int wasLength = static_cast<int>(sheet::boxLength(*was));
            const int isLength = static_cast<int>(sheet::boxLength(*is));
            // Counts back from the end of the text: pasting "34" into "12+5" after the 2 leaves
            // the caret at 4 of 6 characters, and 4 + 4 - 6 gives 2.
            before.caret = std::clamp(now.caret + wasLength - isLength, 0, wasLength);
        }
        // Redo goes first, so that its bytes don't push old undo steps out when the new one is
        // added.
        clearRedo();
        push(undo_, std::move(before));
        typingIn_ = ownStep ? 0 : control;
    }
    settled_ = std::move(now);
}

void TapeHistory::command(const std::function<void()>& run, bool undoable) {
    if (busy_) {
        run();
        return;
    }
    Snapshot before = settled_;
    // The focus may have moved since the settled snapshot was taken, so it is read again before
    // the command can shift it.
    takeFocus(before);
    Snapshot now;
    {
        const sheet::ScopedFlag busy(busy_);
        run();
        now = capture(settled_);
    }
    pasteNext_ = false;
    typingIn_ = 0;
    if (undoable && !sameTape(now, before)) {
        clearRedo();
        push(undo_, std::move(before));
    } else if (!undoable && now.fileName != before.fileName) {
        // Save As is not undone, nor is the name it gave the work: every state that
        // went by the old name goes by the new one.
        for (auto* stack : {&undo_, &redo_})
            for (Snapshot& s : *stack)
                if (s.fileName == before.fileName) s.fileName = now.fileName;
    }
    settled_ = std::move(now);
}

void TapeHistory::undo() {
    if (busy_ || undo_.empty()) return;
    Snapshot now = settled_;
    takeFocus(now);
    Snapshot back = std::move(undo_.back());
    undo_.pop_back();
    apply(back);
    // Capturing must come before drop, which empties the snapshot whose pieces are shared here.
    settled_ = capture(back);
    drop(back);
    push(redo_, std::move(now));
    typingIn_ = 0;
}

void TapeHistory::redo() {
    if (busy_ || redo_.empty()) return;
    Snapshot now = settled_;
    takeFocus(now);
    Snapshot again = std::move(redo_.back());
    redo_.pop_back();
    apply(again);
    settled_ = capture(again);
    drop(again);
    push(undo_, std::move(now));
    typingIn_ = 0;
}

// Through the paths that Open and Recall use, so that the boxes, the marks and the
// answer come back as the change path builds them; nothing here is a step.
void TapeHistory::apply(const Snapshot& s) {
    const sheet::ScopedFlag busy(busy_);
    const auto sameBlock = [](const Text& x, const std::string& y) { return x->value == y; };
    // The store is rewritten only when its blocks differ from the snapshot's.
    if (!std::ranges::equal(s.blocks, calcs_.blocks(), sameBlock)) {
        std::vector<std::string> blocks;
        blocks.reserve(s.blocks.size());
        for (const Text& b : s.blocks) blocks.push_back(b->value);
        calcs_.replaceAll(std::move(blocks));
    }
    if (file_.currentFileName() != s.fileName) file_.takeChosenName(s.fileName);
    sheet_.restoreMemories(s.memories);
    sheet_.restoreVariables(s.variables);
    sheet_.restore(s.terms ? s.terms->value : std::vector<std::string>{}, s.input);
    // The answer is worked out once memories, variables, terms and input are all back.
    sheet_.refreshResult();
    sheet_.markDirty();

    const sheet::SheetControls& c = sheet_.controls();
    ui::Hwnd focus = c.inputBox;
    int caret = s.caret;
    if (s.focus == Place::Term && s.focusIndex < sheet_.boxCount()) {
        focus = sheet_.box(sheet_.boxCount() - s.focusIndex);
    } else if (s.focus == Place::Variable && c.variableBoxes[static_cast<std::size_t>(s.focusIndex)] != 0) {
        focus = c.variableBoxes[static_cast<std::size_t>(s.focusIndex)];
    } else if (s.focus != Place::Input) {
        // Without a box to return to, the input gets the focus with the caret after its last
        // character.
        caret = static_cast<int>(sheet::boxLength(s.input));
    }
    ui::UiOps& ui = sheet_.ui();
    ui.setFocus(focus);
    ui.setCaret(focus, caret);
}

void TapeHistory::push(std::deque<Snapshot>& stack, Snapshot s) {
    bytes_ += s.ownBytes;
    // A piece adds its bytes with its first holder only: two snapshots sharing a 200-byte block
    // add 200, not 400.
    if (s.terms && s.terms->held++ == 0) bytes_ += s.terms->bytes;
    for (const Text& b : s.blocks)
        if (b->held++ == 0) bytes_ += b->bytes;
    stack.push_back(std::move(s));
    keepWithinBounds();
}

// Only for a snapshot that was pushed, or the unsigned total and the holder counts would go wrong.
// It is left empty, so dropping it again changes nothing.
void TapeHistory::drop(Snapshot& s) {
    bytes_ -= s.ownBytes;
    if (s.terms && --s.terms->held == 0) bytes_ -= s.terms->bytes;
    for (const Text& b : s.blocks)
        if (--b->held == 0) bytes_ -= b->bytes;
    s = Snapshot{};
}

void TapeHistory::clearRedo() {
    for (Snapshot& s : redo_) drop(s);
    redo_.clear();
}

void TapeHistory::keepWithinBounds() {
    // Only undo steps are given up, from the oldest. The byte limit spares the last remaining
    // step, however large, so one huge change can still be undone.
    while (!undo_.empty() && (undo_.size() > MAX_STEPS || (bytes_ > MAX_BYTES && undo_.size() + redo_.size() > 1))) {
        drop(undo_.front());
        undo_.pop_front();
    }
}

}  // namespace shell
