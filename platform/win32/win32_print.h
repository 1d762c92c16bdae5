// Printing on the Win32 back end: pages of text drawn through GDI on a printer's
// device context.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/win32/win32_text.h"

namespace ui {

// The printer the target names, or the default one; empty when there is none.
std::wstring printerFor(const PrintTarget& target);
// A document on that printer with these settings (or the driver's own, for null),
// written to outputFile instead when one is named: its pages in the printer's device
// units. Null when the printer cannot start it.
std::unique_ptr<PrintPage> beginPage(const std::wstring& printer, const DEVMODEW* settings,
                                     std::string_view documentName, std::string_view outputFile);

}  // namespace ui
