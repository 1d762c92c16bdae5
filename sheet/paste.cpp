// Pasting into the sheet's boxes: a column or a line of terms copied from elsewhere
// (a spreadsheet, a list) becomes a sum, and a paste at the end of the input pops
// its finished terms into boxes as typing them would.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/input_filter.h"
#include "sheet/paste_cells.h"
#include "sheet/sheet.h"
#include "sheet/tape_text.h"

namespace sheet {

namespace {

bool isBreak(char c) { return c == '\n' || c == '\r' || c == '\t'; }

// What may stand between two values; anything else begins a value.
bool isOperator(char c) { return detail::continuesTerm(c) || c == ',' || c == '='; }

// Each run of line breaks and tabs becomes "+" where a value follows it; it goes
// where an operator follows, and where it leads or ends the text. Blanks next to
// it are kept, and not counted as what follows.
std::string joinLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isBreak(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        const bool leads = out.find_first_not_of(' ') == std::string::npos;
        while (i < text.size() && isBreak(text[i])) ++i;
        std::size_t next = i;
        while (next < text.size() && (text[next] == ' ' || isBreak(text[next]))) ++next;
        if (!leads && next < text.size() && !isOperator(text[next])) out.push_back('+');
    }
    return out;
}

}  // namespace

std::size_t boxLength(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // a character starts here
        if (byte >= 0xF0) ++units;           // beyond the first 65,536 it takes two
    }
    return units;
}

// Counted with the box's whole text, also a selection the paste would replace: a paste
// refused that would just have fitted is better than one cut short.
bool Sheet::fitsInBox(ui::Hwnd control, std::string_view text) {
    const std::size_t have = boxLength(ui_.getText(control));
    const std::size_t adding = boxLength(text);
    if (have + adding <= MAX_BOX_TEXT) return true;
    typePastedInput_ = false;
    const std::string with = have == 0 ? "," : "; with the " + std::to_string(have) + " in the box already, that is";
    notify("Paste",
           "The text to paste has " + std::to_string(adding) + " characters" + with + " more than the " +
               std::to_string(MAX_BOX_TEXT) + " a box holds.\n\nNothing was pasted: paste it in parts.",
           false);
    return false;
}

std::optional<std::string> Sheet::pasting(ui::Hwnd control, std::string_view text, bool endsAtEnd) {
    // A tape copied from here comes back as it was: its totals and its answer line are
    // no terms, and its terms need no reading as amounts.
    if (!recalling_)
        if (const std::optional<std::vector<std::string>> lines = readTapeText(text))
            return pastingTape(control, *lines, endsAtEnd);
    // The amounts in the cells are read first (a memory recall's answer goes in as it is).
    const PastedCells cells =
        recalling_ ? PastedCells{std::string(text), {}, 0} : readPastedCells(text, localeDecimalPoint());
    std::string joined = joinLines(cells.text);
    if (!fitsInBox(control, joined)) return std::nullopt;
    if (cells.leftOutCount > 0) notify("Paste", leftOutNotice(cells), false);
    typePastedInput_ = control == controls_.inputBox && endsAtEnd && !recalling_ && !joined.empty();
    return joined;
}

std::optional<std::string> Sheet::pastingTape(ui::Hwnd control, const std::vector<std::string>& lines,
                                              bool endsAtEnd) {
    std::size_t popped = 0;
    if (control == controls_.inputBox && endsAtEnd && ui_.getText(controls_.inputBox).empty()) {
        while (popped + 1 < lines.size() && columnHasRoom(state_.nextPopup)) pushTerm(lines[popped++]);
        if (popped > 0) {
            writeBoxTexts();
            // Nothing may be left to insert, and then no change follows: the answer is
            // brought up to date here.
            state_.clean = false;
            assembleSheet();
            refreshResult();
            warnIfColumnFull();
        }
    }
    std::string rest;
    for (std::size_t k = popped; k < lines.size(); ++k) rest += lines[k];
    if (!fitsInBox(control, rest)) return std::nullopt;
    typePastedInput_ = popped == 0 && control == controls_.inputBox && endsAtEnd && !rest.empty();
    return rest;
}

void Sheet::copyTapeCommand() {
    const std::string text = tapeText(terms(), totals(), ui_.getText(controls_.inputBox), state_.resultText);
    if (!ui_.setClipboardText(text)) notify("Copy Tape", "The clipboard could not be opened: nothing was copied.", false);
}

// As typing pops (termPops): at a "+" or "-" outside parentheses that ends a term of
// at least one character (not the sign of an exponent, 1.5E+), while the column has
// room. A popped term keeps what the filter keeps, as typed; what does not fit stays
// whole.
void Sheet::popPastedTerms() {
    const std::string raw = ui_.getText(controls_.inputBox);
    std::vector<std::string> popped;
    std::string term;  // the filtered characters of the term being read
    std::size_t termStart = 0;
    int balance = 0;
    bool inNote = false;  // a note goes in as typed, with the blanks that set it off
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '#' && !inNote) {
            inNote = true;
            for (std::size_t b = i; b > termStart && raw[b - 1] == ' '; --b) term.push_back(' ');
        }
        if (!inNote && detail::filteredOut(c)) continue;
        term.push_back(c);
        if (!inNote && c == '(') ++balance;
        if (!inNote && c == ')') --balance;
        if (termPops(term, balance, state_.nextPopup + static_cast<int>(popped.size()))) {
            term.pop_back();
            popped.push_back(std::move(term));
            term.assign(1, c);
            termStart = i;
            inNote = false;
        }
    }
    if (popped.empty()) return;
    for (std::string& t : popped) pushTerm(std::move(t));
    writeBoxTexts();
    const std::string rest = raw.substr(termStart);
    {
        const SuppressChange quiet(*this);
        ui_.setText(controls_.inputBox, rest);
    }
    moveCaretRight(static_cast<int>(rest.size()));
    ui_.dropSelection(controls_.inputBox);
    warnIfColumnFull();
}

}  // namespace sheet
