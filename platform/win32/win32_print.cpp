// Printing on the Win32 back end (see win32_print.h).
#include "platform/win32/win32_print.h"

#include <winspool.h>

#include <cwchar>

namespace ui {

namespace {

// A printed document through GDI: pages of text in the printer's device units.
class GdiPage : public PrintPage {
public:
    // Takes over a DC on which StartDocW has already succeeded: end() finishes the document and
    // deletes the DC.
    GdiPage(HDC dc) : dc_(dc) {
        // The negative height asks for a character height of 10 points without internal leading:
        // at 600 DPI, MulDiv(10, 600, 72) gives 83 device units.
        font_ = CreateFontW(-MulDiv(10, GetDeviceCaps(dc_, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            FIXED_PITCH | FF_MODERN, L"Courier New");
        // The previous font is kept because a font still selected into a DC must not be deleted;
        // end() puts it back first.
        old_ = SelectObject(dc_, font_);
        StartPage(dc_);
        SetBkMode(dc_, TRANSPARENT);  // the text alone, no white box behind each line
    }
    ~GdiPage() override { end(); }
    TextMetrics textMetrics() override {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        return {tm.tmHeight, tm.tmExternalLeading, tm.tmAveCharWidth};
    }
    Size pageSize() override { return {GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)}; }
    int textWidth(std::string_view text) override {
        const std::wstring w = wide(text);
        SIZE size{};
        GetTextExtentPoint32W(dc_, w.c_str(), static_cast<int>(w.size()), &size);
        return size.cx;
    }
    // Font and background mode are set again, so a new page does not depend on what StartPage
    // keeps.
    void newPage() override {
        if (!dc_) return;
        EndPage(dc_);
        StartPage(dc_);
        SelectObject(dc_, font_);
        SetBkMode(dc_, TRANSPARENT);
    }
    void textOut(int x, int y, std::string_view text) override {
        const std::wstring w = wide(text);
        if (dc_) TextOutW(dc_, x, y, w.c_str(), static_cast<int>(w.size()));
    }
    void tabbedTextOut(int x, int y, std::string_view text, int tabStop, int tabOrigin) override {
        const std::wstring w = wide(text);
        // A single stop repeats at its multiples: 100 gives stops at 100, 200, 300 and so on,
        // counted from tabOrigin.
        INT stops = tabStop;
        if (dc_) TabbedTextOutW(dc_, x, y, w.c_str(), static_cast<int>(w.size()), 1, &stops, tabOrigin);
    }
    // The page is closed before the document. The null dc_ left behind turns a second end(), such
    // as the destructor's, into a no-op.
    void end() override {
        if (!dc_) return;
        EndPage(dc_);
        EndDoc(dc_);
        SelectObject(dc_, old_);
        DeleteObject(font_);
        DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

std::wstring printerFor(const PrintTarget& target) {
    std::wstring printer = wide(target.printerName);
    if (printer.empty()) {
        DWORD size = 0;
        // With no buffer this call only reports the length needed, terminator included; size stays
        // 0 when there is no default printer.
        GetDefaultPrinterW(nullptr, &size);
        printer.resize(size);
        if (size == 0 || !GetDefaultPrinterW(printer.data(), &size)) return {};
        // Cuts the terminator off: a five-character name came back with size 6.
        printer.resize(wcslen(printer.c_str()));
    }
    return printer;
}

std::unique_ptr<PrintPage> beginPage(const std::wstring& printer, const DEVMODEW* settings,
                                     std::string_view documentName, std::string_view outputFile) {
    HDC dc = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, settings);
    if (!dc) return nullptr;
    const std::wstring name = wide(documentName);
    const std::wstring output = wide(outputFile);
    // DOCINFOW holds only pointers, so name and output must outlive the StartDocW call.
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    doc.lpszOutput = output.empty() ? nullptr : output.c_str();  // a file: what the printer would get
    // Until a GdiPage exists the DC belongs to this function, so a failed start deletes it here.
    if (StartDocW(dc, &doc) <= 0) {
        DeleteDC(dc);
        return nullptr;
    }
    return std::make_unique<GdiPage>(dc);
}

}  // namespace ui
