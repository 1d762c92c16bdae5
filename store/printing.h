// The two printouts: the stored calculations with the one on screen, and a help text.
// Each asks for a printer, draws plain lines from the top-left margin down and ends the
// document. A line wider than the page goes on over further lines, and the lines go on
// over further pages, so that every character is printed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_ops.h"
#include "store/saved_calcs.h"

namespace store {

inline constexpr std::string_view PRINT_DOCUMENT_NAME = "Bitmap Printing Test";
inline constexpr int PRINT_MARGIN = 100;  // device units, left and top

// Title, an empty line, each stored block's lines followed by an empty line, then the
// terms on screen, "input=result" and "Printed: " with the time.
std::vector<std::string> calculationPrintLines(const SavedCalcs& calcs);

// File > Print. Nothing happens when the print dialog is cancelled.
void printCalculations(SavedCalcs& calcs, ui::Hwnd owner);

// A help window's Print: the title line with the time, then the table's lines with
// tab stops every five average character widths from the left margin.
void printHelpText(ui::UiOps& ui, std::span<const std::string> lines, ui::Hwnd owner,
                   const std::string& timestamp);
void printHelpText(ui::UiOps& ui, std::span<const std::string_view> lines, ui::Hwnd owner,
                   const std::string& timestamp);

}  // namespace store
