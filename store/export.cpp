/*
 * Turns the stored calculations and the sheet into one CSV text and writes it to a file the person
 * picks. Stored blocks are parsed back into terms, answer and time, while the sheet is read
 * directly; both end up as a Calculation, so one routine writes the records of either. A single
 * totals context, taken from the sheet once per export, serves them all.
 */
#include "store/export.h"

#include <span>
#include <vector>

#include "store/safe_write.h"

namespace store {

namespace {

constexpr std::string_view HEADER = "Calculation,Saved,Term,Amount,Note,Running total\r\n";
constexpr std::string_view SAVED_LINE = "Saved: ";

struct Calculation {
    std::string number;  // "1" up, or "Sheet"
    std::string saved;   // the time, empty for the sheet
    std::vector<std::string> terms;
    std::string answer;
};

// A stored block: its lines before the answer's "=" are the terms (those the sheet left
// empty are not in it), the rest of that line is the answer.
Calculation fromBlock(int number, std::string_view block) {
    Calculation c;
    c.number = std::to_string(number);
    const std::string_view calc = blockCalculation(block);
    std::size_t start = 0;
    // The last line has no line feed, so the loop ends inside, after that line is taken: "5\n+3"
    // gives "5", then "+3" from offset 2. Empty text gives one empty line, which is skipped.
    for (std::size_t lf = calc.find('\n');; lf = calc.find('\n', start)) {
        const std::string_view line = calc.substr(start, lf == std::string_view::npos ? lf : lf - start);
        if (!line.empty()) c.terms.emplace_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    // Steps over the "=" after the calculation. The min keeps substr from throwing when the block
    // ends without one.
    std::string_view rest = block.substr(std::min(calc.size() + 1, block.size()));
    const std::size_t lf = rest.find('\n');
    c.answer = rest.substr(0, lf);
    if (lf != std::string_view::npos) {
        std::string_view saved = rest.substr(lf + 1);
        // A line without the prefix is kept whole as the time.
        if (saved.starts_with(SAVED_LINE)) saved.remove_prefix(SAVED_LINE.size());
        c.saved = saved.substr(0, saved.find('\n'));
    }
    return c;
}

Calculation fromSheet(const sheet::Sheet& sheet) {
    Calculation c{"Sheet", "", {}, sheet.resultText()};
    // Empty boxes are dropped, so the exported term numbers count filled boxes, not positions on
    // the sheet.
    for (const std::string& term : sheet.terms())
        if (!term.empty()) c.terms.push_back(term);
    if (!sheet.inputText().empty()) c.terms.push_back(sheet.inputText());
    return c;
}

void appendRecord(std::string& out, std::span<const std::string_view> fields) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0) out.push_back(',');
        out += csvField(fields[f]);
    }
    out += "\r\n";
}

void appendCalculation(std::string& out, const Calculation& c, const sheet::TotalsContext& context) {
    const std::vector<std::string> totals = sheet::runningTotals(c.terms, context);
    for (std::size_t k = 0; k < c.terms.size(); ++k) {
        const AmountAndNote split = splitNote(c.terms[k]);
        const std::string term = std::to_string(k + 1);
        // These are views into term, split and totals, so the record must be appended before this
        // pass ends.
        const std::string_view fields[] = {c.number, c.saved, term, split.amount, split.note, totals[k]};
        appendRecord(out, fields);
    }
    // Amount and note stay empty to keep the six columns of the header.
    const std::string_view answer[] = {c.number, c.saved, "Answer", "", "", c.answer};
    appendRecord(out, answer);
}

}  // namespace

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // Doubles each inner quote: say "hi" becomes "say ""hi""".
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

AmountAndNote splitNote(std::string_view term) {
    constexpr std::string_view BLANKS = " \t";
    const std::size_t hash = term.find('#');
    std::string_view amount = term.substr(0, hash);
    // With nothing but blanks, find_last_not_of gives npos, and adding 1 wraps to 0, so the amount
    // is empty.
    amount = amount.substr(0, amount.find_last_not_of(BLANKS) + 1);
    if (hash == std::string_view::npos) return {std::string(amount), {}};
    std::string_view note = term.substr(hash + 1);
    const std::size_t first = note.find_first_not_of(BLANKS);
    // "12 # rent" leaves " rent" here: first is 1, the last character is at 4, so 4 characters
    // remain. A blank note needs its own case, since substr from npos would throw.
    note = first == std::string_view::npos ? std::string_view{} : note.substr(first, note.find_last_not_of(BLANKS) + 1 - first);
    return {std::string(amount), std::string(note)};
}

std::string exportCsv(const SavedCalcs& calcs) {
    const sheet::TotalsContext context = calcs.sheet().totalsContext();
    std::string out(HEADER);
    int number = 0;
    for (const std::string& block : calcs.blocks()) appendCalculation(out, fromBlock(++number, block), context);
    appendCalculation(out, fromSheet(calcs.sheet()), context);
    return out;
}

void exportCommand(SavedCalcs& calcs, CalcFile& file) {
    if (!file.chooseExportFile()) return;
    const std::string& name = file.exportDialogName();
    std::string reason;
    if (writeFileSafely(name, exportCsv(calcs), reason)) return;
    calcs.ui().messageBox("Can't save the file " + name + ":\n" + reason + ".\n\nNothing was exported.",
                          "Error-Save File", ui::MB_OK | ui::MB_ICONERROR);
}

}  // namespace store
