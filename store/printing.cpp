#include "store/printing.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace store {

namespace {

void appendLines(std::vector<std::string>& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        out.emplace_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    out.emplace_back(text.substr(start));
}

// With running totals shown, the first termLines lines of a calculation (its terms)
// carry their totals in a column of their own, right-aligned after the longest term.
void addTotals(std::vector<std::string>& lines, std::size_t first, std::size_t termLines,
               const sheet::TotalsContext& context) {
    if (termLines == 0) return;
    const std::span<std::string> terms(lines.data() + first, termLines);
    const std::vector<std::string> totals = sheet::runningTotals(terms, context);
    std::size_t termWidth = 0, totalWidth = 0;
    for (std::size_t k = 0; k < termLines; ++k) {
        termWidth = std::max(termWidth, sheet::boxLength(terms[k]));
        totalWidth = std::max(totalWidth, totals[k].size());
    }
    for (std::size_t k = 0; k < termLines; ++k) {
        terms[k].append(termWidth - sheet::boxLength(terms[k]) + 3 + totalWidth - totals[k].size(), ' ');
        terms[k] += totals[k];
    }
}

std::size_t lineFeeds(std::string_view text) { return static_cast<std::size_t>(std::ranges::count(text, '\n')); }

int lineHeight(const ui::TextMetrics& metrics) { return metrics.height + metrics.externalLeading; }

// Lays lines out from the top-left margin down: a line wider than the page goes on
// over as many further lines as it needs, and a line that would pass the bottom of
// the printable area starts a new page, so that every character of every line is printed.
class PageWriter {
public:
    // tabStop 0: lines drawn with textOut; otherwise with tabbedTextOut and that stop.
    PageWriter(ui::PrintPage& page, int tabStop) : page_(page), tabStop_(tabStop) {
        h_ = std::max(1, lineHeight(page.textMetrics()));
        const ui::Size size = page.pageSize();
        // From the margin to the printable area's right and bottom edges.
        width_ = size.w - PRINT_MARGIN;
        linesPerPage_ = std::max(1, (size.h - PRINT_MARGIN) / h_);
    }

    // An empty plain line stays empty (nothing is drawn there); an empty tabbed line is
    // drawn as it stands, as the help tables always were.
    void line(std::string_view text, bool tabbed) {
        if (text.empty()) {
            if (tabbed) draw(text, true);
            advance();
        }
        while (!text.empty()) {
            const std::size_t fits = fittingLength(text, tabbed);
            draw(text.substr(0, fits), tabbed);
            text.remove_prefix(fits);
            advance();
        }
    }

private:
    void advance() {
        if (++line_ < linesPerPage_) return;
        page_.newPage();
        line_ = 0;
    }
    void draw(std::string_view piece, bool tabbed) {
        const int y = PRINT_MARGIN + line_ * h_;
        if (tabbed) {
            page_.tabbedTextOut(PRINT_MARGIN, y, piece, tabStop_, PRINT_MARGIN);
        } else {
            page_.textOut(PRINT_MARGIN, y, piece);
        }
    }
    // The width drawn, tabs advancing to the next stop counted from the margin.
    int drawnWidth(std::string_view text, bool tabbed) {
        if (!tabbed || tabStop_ <= 0) return page_.textWidth(text);
        int cur = 0;
        std::size_t start = 0;
        for (std::size_t tab = text.find('\t');; tab = text.find('\t', start)) {
            cur += page_.textWidth(text.substr(start, tab == std::string_view::npos ? tab : tab - start));
            if (tab == std::string_view::npos) return cur;
            cur = (cur / tabStop_ + 1) * tabStop_;
            start = tab + 1;
        }
    }
    // The longest start of text, cut between characters, that fits the page's width;
    // at least one character.
    std::size_t fittingLength(std::string_view text, bool tabbed) {
        if (drawnWidth(text, tabbed) <= width_) return text.size();
        std::vector<std::size_t> cuts;  // the places between characters, after the first
        for (std::size_t i = 1; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
        if (cuts.empty()) return text.size();
        // cuts[low] fits or is the least that must be drawn; past cuts[high - 1] nothing fits.
        std::size_t low = 0;
        std::size_t high = cuts.size();
        while (high - low > 1) {
            std::size_t mid = low + (high - low) / 2;
            if (drawnWidth(text.substr(0, cuts[mid]), tabbed) <= width_) {
                low = mid;
            } else {
                high = mid;
            }
        }
        return cuts[low];
    }

    ui::PrintPage& page_;
    int tabStop_;
    int h_ = 1;
    int width_ = 0;
    int linesPerPage_ = 1;
    int line_ = 0;
};

template <typename Line>
void printHelpLines(ui::UiOps& ui, std::span<const Line> lines, ui::Hwnd owner, const std::string& timestamp) {
    std::unique_ptr<ui::PrintPage> page = ui.beginPrint(owner, PRINT_DOCUMENT_NAME);
    if (!page) return;
    PageWriter writer(*page, 5 * page->textMetrics().aveCharWidth);
    writer.line("Calculator By Quor-8.82  Printed: " + timestamp, false);
    // No empty line after the title: the help tables open with one of their own.
    for (const Line& line : lines) writer.line(line, true);
    page->end();
}

}  // namespace

std::vector<std::string> calculationPrintLines(const SavedCalcs& calcs) {
    const sheet::Sheet& sheet = calcs.sheet();
    const bool totals = sheet.runningTotalsShown();
    const sheet::TotalsContext context = sheet.totalsContext();
    std::vector<std::string> lines{"Calculator By Quor", ""};
    for (const std::string& block : calcs.blocks()) {
        const std::size_t first = lines.size();
        appendLines(lines, block);
        if (totals) addTotals(lines, first, lineFeeds(blockCalculation(block)), context);
        lines.emplace_back();
    }
    const std::size_t first = lines.size();
    appendLines(lines, calcBlockBody(sheet));
    // The sheet's block leaves its empty boxes out.
    const auto filled = std::ranges::count_if(sheet.terms(), [](const std::string& t) { return !t.empty(); });
    if (totals) addTotals(lines, first, static_cast<std::size_t>(filled), context);
    lines.push_back("Printed: " + calcs.timestampText());
    return lines;
}

void printCalculations(SavedCalcs& calcs, ui::Hwnd owner) {
    std::unique_ptr<ui::PrintPage> page = calcs.ui().beginPrint(owner, PRINT_DOCUMENT_NAME);
    if (!page) return;
    PageWriter writer(*page, 0);
    for (const std::string& line : calculationPrintLines(calcs)) writer.line(line, false);
    page->end();
}

void printHelpText(ui::UiOps& ui, std::span<const std::string> lines, ui::Hwnd owner,
                   const std::string& timestamp) {
    printHelpLines(ui, lines, owner, timestamp);
}

void printHelpText(ui::UiOps& ui, std::span<const std::string_view> lines, ui::Hwnd owner,
                   const std::string& timestamp) {
    printHelpLines(ui, lines, owner, timestamp);
}

}  // namespace store
