// The marks on text that was not used as written, or not as a person may have meant it,
// and the hints on terms that may not do what they seem. They are looks only: no text
// that the program writes changes with them.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/input_filter.h"
#include "sheet/kept_digits.h"
#include "sheet/sheet.h"
#include "sheet/unused_text.h"

namespace sheet {

namespace {

constexpr const char* VARIABLE_NAMES[] = {"x", "y", "z"};
constexpr const char* JOINS_ABOVE = "Joins the term above: no + or - in front";
constexpr const char* STOPPED_ABOVE = "Not used: the calculation stopped in a box above";
constexpr const char* REMAINDER =
    "% is the remainder of a division here, not a percentage: write 10% of 50 as 50*10/100";
constexpr const char* KEPT_DIGITS = "Only 15 to 17 significant digits are kept: this number counts as ";
constexpr const char* NOTE_STARTS = "A note starts with #: 12.50 #lunch";
constexpr const char* TERM_ONLY =
    "Applies to the term above only, not to the total above: press Clear/Save first to carry the total on and "
    "apply it to that";

// What the result box says of the marks on the boxes.
constexpr const char* RESULT_NOT_USED = "Part of the calculation was not used as written";
constexpr const char* RESULT_REMAINDER = "A % is the remainder of a division here, not a percentage";
constexpr const char* RESULT_DIGITS = "A number has more digits than are kept";
constexpr const char* SEE_MARKED = ": see the marked box";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first character that is no blank, or '\0'.
char firstNonBlank(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? '\0' : text[first];
}

// A term that goes on from the term above (or holds nothing to join).
bool beginsWithOperator(std::string_view text) {
    const char first = firstNonBlank(text);
    return first == '\0' || detail::continuesTerm(first);
}

// A term that works on the term above alone, not on the sum of the terms above it.
bool appliesToTermAbove(std::string_view text) {
    switch (firstNonBlank(text)) {
    case '*': case '/': case '%': case '^': case '\'': case '\\': return true;
    default: return false;
    }
}

// Where a comma not used stands as a decimal comma does (1,5 and 12,50; 1.234,56 with
// points grouping the whole part), the line that names the decimal point; else nothing.
std::string decimalPointNote(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size() || text[at] != ',' || !isDigit(text[at - 1])) return {};
    std::size_t end = at + 1;
    while (end < text.size() && isDigit(text[end])) ++end;
    if (end - at - 1 < 1 || end - at - 1 > 2) return {};
    std::size_t begin = at;
    while (begin > 0 && (isDigit(text[begin - 1]) || text[begin - 1] == '.')) --begin;
    if (begin > 0 && text[begin - 1] == ',') return {};  // 1,234,56: which comma was meant is anyone's guess
    // The whole part: digits, or 1 to 3 digits and then groups of three after points.
    std::string plain;
    std::size_t groups = 0, group = 0;
    for (std::size_t i = begin; i <= at; ++i) {
        if (i < at && isDigit(text[i])) {
            plain += text[i];
            ++group;
            continue;
        }
        if (group == 0 || (groups == 0 ? group > 3 && i < at : group != 3)) return {};
        ++groups;
        group = 0;
    }
    return "\nThe decimal point is \".\": " + std::string(text.substr(begin, end - begin)) + " is written " + plain +
           "." + std::string(text.substr(at + 1, end - at - 1));
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The note of the text is no part of what was not used. Letters that the evaluation
// passed over (12.50 lunch, which the input keeps as 12.50lnch) may have been meant as
// a note: say how one is written. The letters the input's filter drops are no such word.
std::string notUsed(std::string_view whole, std::size_t from, engine::UnusedReason reason, bool byEvaluation = true) {
    const std::string_view text = detail::withoutNote(whole);
    if (from >= text.size()) return "Not used: an operand is missing at the end";
    std::string line = "Not used: " + quoteUnused(text.substr(from), reason) + decimalPointNote(text, from);
    if (byEvaluation && isLetter(text[from])) line += std::string("\n") + NOTE_STARTS;
    return line;
}

// What the expression takes of a box: the text before its note.
std::string_view used(const std::string& text) { return detail::withoutNote(text); }

}  // namespace

// Where a byte of the expression's text stands: in a term box, or in the input's own
// text (where the filter may have dropped characters before it).
struct Sheet::TextPlace {
    int term = 0;                           // the slot of the term box that holds it; 0 for none
    std::size_t offset = 0;                 // where in that term
    std::size_t input = std::string::npos;  // where in the input box's text, or npos
    bool any() const { return term != 0 || input != std::string::npos; }
};

// The marks being gathered, and what they are for: the result box sums them up.
struct Sheet::Marking {
    std::vector<Mark> marks;
    bool notUsed = false;    // a box holds text not used as written
    bool remainder = false;  // a % is the remainder where a percentage may have been meant
    bool digits = false;     // a number has more digits than are kept
    // The hidden variables' lines, and what they are for.
    std::string hidden;
    bool hiddenNotUsed = false, hiddenDigits = false;

    // A second mark on a control adds its line; a not-used mark wins over a hint.
    void add(ui::Hwnd control, std::string_view tooltip, ui::MarkKind kind = ui::MarkKind::NotUsed) {
        for (Mark& m : marks) {
            if (m.control == control) {
                m.tooltip += "\n";
                m.tooltip += tooltip;
                if (kind == ui::MarkKind::NotUsed) m.kind = kind;
                return;
            }
        }
        marks.push_back({control, std::string(tooltip), kind});
    }
    bool has(ui::Hwnd control) const { return std::ranges::find(marks, control, &Mark::control) != marks.end(); }
};

// Steps in the order the tooltips read: text not used (where the evaluation found it,
// where it stopped and what it never reached, and the terms without an operator in
// front), the remainders, the numbers with lost digits, the variables, the result box
// that sums them up, and the hints where nothing else is; then only the marks that
// change are written.
void Sheet::updateMarks() {
    const std::string rawInput = ui_.getText(controls_.inputBox);
    Marking m;
    markTextNotUsed(m, rawInput);
    markJoins(m, rawInput);
    markRemainders(m, rawInput);
    markLostDigits(m);
    markVariables(m);
    markResult(m);
    markHints(m, rawInput);
    applyMarks(std::move(m.marks));
}

std::size_t Sheet::termsLength() const {
    std::size_t length = 0;
    for (int k = 1; k < state_.nextPopup; ++k) length += used(state_.termSlots[static_cast<std::size_t>(k)]).size();
    return length;
}

// The boxes oldest first, then the input (whose kept characters stand at
// inputRawIndex). One past the end of everything belongs to the last box with text.
Sheet::TextPlace Sheet::placeOf(std::size_t at, const std::string& rawInput) const {
    const int n = state_.nextPopup;
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) {
        const std::string_view term = used(state_.termSlots[static_cast<std::size_t>(k)]);
        if (at < start + term.size()) return {k, at - start};
        start += term.size();
    }
    const std::size_t local = at - start;
    TextPlace place;
    if (local < state_.inputRawIndex.size()) {
        place.input = static_cast<std::size_t>(state_.inputRawIndex[local]);
    } else if (!rawInput.empty() || n == 1) {
        place.input = rawInput.size();
    } else {
        place.term = n - 1;
        place.offset = used(state_.termSlots[static_cast<std::size_t>(n - 1)]).size();
    }
    return place;
}

ui::Hwnd Sheet::controlAt(const TextPlace& place) const {
    if (place.term == 0) return controls_.inputBox;
    return state_.popupBoxes[static_cast<std::size_t>(state_.nextPopup - place.term)];
}

// The first column not used, the filter's in the input or the engine's; where the
// evaluation stopped, if that is in another box; and every box after that one, which
// the evaluation never reached (the input only where the expression reaches into it:
// an operator just typed is not evaluated yet).
void Sheet::markTextNotUsed(Marking& m, const std::string& rawInput) const {
    const engine::Evaluation& e = lastEvaluation_;
    const TextPlace first = e.usedInFull() ? TextPlace{} : placeOf(e.unusedColumn - 1, rawInput);
    const TextPlace stop = lastStopColumn_ == 0 ? TextPlace{} : placeOf(lastStopColumn_ - 1, rawInput);
    const auto termText = [this](int k) -> const std::string& { return state_.termSlots[static_cast<std::size_t>(k)]; };

    if (first.term != 0) m.add(controlAt(first), notUsed(termText(first.term), first.offset, e.unusedReason));
    if (stop.term != 0 && stop.term != first.term)
        m.add(controlAt(stop), notUsed(termText(stop.term), stop.offset, engine::UnusedReason::NotAsWritten, false));
    if (stop.term != 0) {
        for (int k = stop.term + 1; k < state_.nextPopup; ++k)
            if (firstNonBlank(used(termText(k))) != '\0') m.add(controlAt({k, 0}), STOPPED_ABOVE);
        if (state_.expressionText.size() > termsLength()) m.add(controls_.inputBox, STOPPED_ABOVE);
    }

    const std::size_t dropped =
        state_.inputDropped >= 0 ? static_cast<std::size_t>(state_.inputDropped) : std::string::npos;
    const std::size_t from = std::min({dropped, first.input, stop.input});
    if (from != std::string::npos) {
        const bool byEvaluation = from == first.input;
        const engine::UnusedReason reason = byEvaluation ? e.unusedReason : engine::UnusedReason::NotAsWritten;
        m.add(controls_.inputBox, notUsed(rawInput, from, reason, byEvaluation));
    }
    m.notUsed = m.notUsed || !m.marks.empty();
}

// Every box after the first that has no operator in front runs on into the term above
// (120 and 7 make 1207), and so does the input after a box.
void Sheet::markJoins(Marking& m, const std::string& rawInput) const {
    const int n = state_.nextPopup;
    for (int k = 2; k < n; ++k) {
        if (!beginsWithOperator(used(state_.termSlots[static_cast<std::size_t>(k)]))) {
            m.add(controlAt({k, 0}), JOINS_ABOVE);
            m.notUsed = true;
        }
    }
    if (n > 1 && !beginsWithOperator(detail::withoutNote(rawInput))) {
        m.add(controls_.inputBox, JOINS_ABOVE);
        m.notUsed = true;
    }
}

// A % is the remainder: 200*10% (whose % the unfinished expression leaves out) and
// 50+10%+5 (10 % +5, which is 0) read as percentages to a person, and are not.
void Sheet::markRemainders(Marking& m, const std::string& rawInput) const {
    const std::string& expression = state_.expressionText;
    const std::size_t reached = lastStopColumn_ == 0 ? expression.size() : lastStopColumn_ - 1;
    // The character the unfinished expression leaves out at its end, if any: the
    // input's last, or the last of the boxes' texts.
    char left = '\0';
    const std::string_view input = used(state_.inputText);
    if (termsLength() + input.size() > expression.size()) {
        left = input.empty() ? '\0' : input.back();
        for (int k = state_.nextPopup - 1; left == '\0' && k >= 1; --k) {
            const std::string_view term = used(state_.termSlots[static_cast<std::size_t>(k)]);
            if (!term.empty()) left = term.back();
        }
    }
    const auto mark = [&](std::size_t at) {
        m.add(controlAt(placeOf(at, rawInput)), REMAINDER);
        m.remainder = true;
    };

    engine::ExprParser tokens;
    tokens.reset(expression);
    engine::nextToken(tokens);
    while (tokens.tokenKind != engine::TokenKind::End) {
        const bool percent = tokens.tokenKind == engine::TokenKind::Delimiter && tokens.tokenText == "%";
        const std::size_t at = static_cast<std::size_t>(tokens.tokenText.data() - expression.data());
        engine::nextToken(tokens);
        if (!percent || at >= reached) continue;
        const char next = tokens.tokenKind == engine::TokenKind::Delimiter ? tokens.tokenText.front() : '\0';
        const bool atEnd = tokens.tokenKind == engine::TokenKind::End && tokens.position == tokens.end;
        if (next == '+' || next == '-' || (atEnd && (left == '+' || left == '-'))) mark(at);
    }
    if (left == '%' && expression.size() <= reached) mark(expression.size());
}

// Numbers with more digits than are kept, where the evaluation reached them.
void Sheet::markLostDigits(Marking& m) const {
    const std::size_t reached = lastStopColumn_ == 0 ? std::string::npos : lastStopColumn_ - 1;
    std::size_t start = 0;  // where the text stands in the expression
    const auto lost = [&](ui::Hwnd control, std::string_view text) {
        for (const LostDigits& lost : numbersWithLostDigits(text)) {
            if (start + lost.offset >= reached) break;
            m.add(control, KEPT_DIGITS + lost.countsAs);
            m.digits = true;
        }
        start += text.size();
    };
    for (int k = 1; k < state_.nextPopup; ++k) lost(controlAt({k, 0}), used(state_.termSlots[static_cast<std::size_t>(k)]));
    lost(controls_.inputBox, used(state_.inputText));
}

// The variables: their boxes while the panel shows them; otherwise lines that the
// result box's tooltip adds.
void Sheet::markVariables(Marking& m) const {
    for (std::size_t v = 0; v < 3; ++v) {
        const engine::Evaluation& e = lastVariables_[v];
        const std::string& text = state_.variableTexts[v];
        std::vector<std::string> lines;
        if (!e.usedInFull()) lines.push_back(notUsed(text, e.unusedColumn - 1, e.unusedReason));
        const std::vector<LostDigits> lost = numbersWithLostDigits(text);
        for (const LostDigits& l : lost) lines.push_back(KEPT_DIGITS + l.countsAs);
        if (lines.empty()) continue;
        if (controls_.variableBoxes[v] != 0) {
            for (const std::string& line : lines) m.add(controls_.variableBoxes[v], line);
            m.notUsed = m.notUsed || !e.usedInFull();
            m.digits = m.digits || !lost.empty();
        } else {
            for (const std::string& line : lines)
                m.hidden += std::string(m.hidden.empty() ? "" : "\n") + "In " + VARIABLE_NAMES[v] + ": " + line;
            m.hiddenNotUsed = m.hiddenNotUsed || !e.usedInFull();
            m.hiddenDigits = m.hiddenDigits || !lost.empty();
        }
    }
}

// The result box, while any box is marked or a hidden variable is not as written: one
// line for each kind of mark.
void Sheet::markResult(Marking& m) const {
    std::string tip;
    const auto line = [&](const char* text, bool onABox, bool hidden) {
        if (!onABox && !hidden) return;
        tip += std::string(tip.empty() ? "" : "\n") + text + (onABox ? SEE_MARKED : "");
    };
    line(RESULT_NOT_USED, m.notUsed, m.hiddenNotUsed);
    line(RESULT_REMAINDER, m.remainder, false);
    line(RESULT_DIGITS, m.digits, m.hiddenDigits);
    if (tip.empty()) return;
    if (!m.hidden.empty()) tip += "\n" + m.hidden;
    m.add(controls_.resultBox, tip);
}

// A box after the first, and the input after a box, that begins with an operator that
// binds tighter than + and -: it works on the term above alone, which surprises a
// person who meant the total (12.50 +3.75 *1.19). Only where no other mark is.
void Sheet::markHints(Marking& m, const std::string& rawInput) const {
    const int n = state_.nextPopup;
    for (int k = 2; k < n; ++k) {
        const ui::Hwnd box = controlAt({k, 0});
        if (appliesToTermAbove(used(state_.termSlots[static_cast<std::size_t>(k)])) && !m.has(box))
            m.add(box, TERM_ONLY, ui::MarkKind::Hint);
    }
    if (n > 1 && appliesToTermAbove(detail::withoutNote(rawInput)) && !m.has(controls_.inputBox))
        m.add(controls_.inputBox, TERM_ONLY, ui::MarkKind::Hint);
}

// Only the controls whose mark changes are touched.
void Sheet::applyMarks(std::vector<Mark> wanted) {
    for (const Mark& old : marks_) {
        if (std::ranges::find(wanted, old.control, &Mark::control) == wanted.end()) {
            ui_.clearMark(old.control);
            ui_.setAccessibleDescription(old.control, "");
        }
    }
    // A person who cannot see the mark hears its text after the control's name.
    for (const Mark& m : wanted) {
        if (std::ranges::find(marks_, m) == marks_.end()) {
            ui_.setMark(m.control, m.tooltip, m.kind);
            ui_.setAccessibleDescription(m.control, m.tooltip);
        }
    }
    marks_ = std::move(wanted);
}

}  // namespace sheet
