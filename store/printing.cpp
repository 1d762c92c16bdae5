#include "store/printing.h"

#include <memory>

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

int lineHeight(const ui::TextMetrics& metrics) { return metrics.height + metrics.externalLeading; }

template <typename Line>
void printHelpLines(ui::UiOps& ui, std::span<const Line> lines, ui::Hwnd owner, const std::string& timestamp) {
    std::unique_ptr<ui::PrintPage> page = ui.beginPrint(owner, PRINT_DOCUMENT_NAME);
    if (!page) return;
    ui::TextMetrics metrics = page->textMetrics();
    int h = lineHeight(metrics);
    int tabStop = 5 * metrics.aveCharWidth;
    page->textOut(PRINT_MARGIN, PRINT_MARGIN, "Calculator By Quor-8.82  Printed: " + timestamp);
    // No empty line after the title: the help tables open with one of their own.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        page->tabbedTextOut(PRINT_MARGIN, PRINT_MARGIN + static_cast<int>(i + 1) * h, lines[i], tabStop,
                            PRINT_MARGIN);
    }
    page->end();
}

}  // namespace

std::vector<std::string> calculationPrintLines(const SavedCalcs& calcs) {
    std::vector<std::string> lines{"Calculator By Quor", ""};
    for (int n = 1; n <= calcs.store.savedCount && n <= MAX_SAVED; ++n) {
        appendLines(lines, calcs.store.savedBlocks[n]);
        lines.emplace_back();
    }
    appendLines(lines, calcBlockBody(calcs.sheet()));
    lines.push_back("Printed: " + calcs.timestampText());
    return lines;
}

void printCalculations(SavedCalcs& calcs, ui::Hwnd owner) {
    std::unique_ptr<ui::PrintPage> page = calcs.ui().beginPrint(owner, PRINT_DOCUMENT_NAME);
    if (!page) return;
    int h = lineHeight(page->textMetrics());
    std::vector<std::string> lines = calculationPrintLines(calcs);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        // Empty lines stay empty: nothing is drawn there.
        if (lines[line].empty()) continue;
        page->textOut(PRINT_MARGIN, PRINT_MARGIN + static_cast<int>(line) * h, lines[line]);
    }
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
