// Printing on the Qt back end: a printed page drawn with a QPainter on a QPrinter.
#pragma once

#include <memory>
#include <string_view>

#include "platform/ui_ops.h"

class QPrinter;

namespace ui {

// A printer for the target: the PDF file, the named printer, or the default one.
std::unique_ptr<QPrinter> printerFor(const PrintTarget& target);
// A page of the document on that printer, in its device units.
std::unique_ptr<PrintPage> beginPage(std::unique_ptr<QPrinter> printer, std::string_view documentName);

}  // namespace ui
