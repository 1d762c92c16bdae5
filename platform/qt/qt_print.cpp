/*
 * Prints text through Qt: a QPrinter is set up from a print target, then handed to a page object
 * that paints on it until the page is ended or destroyed. Choosing the printer and starting the
 * document are separate steps, so a caller can adjust the printer in between. Measuring and
 * drawing use the same 10-point font, so measured widths match what is drawn.
 */
#include "platform/qt/qt_print.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

#include "platform/qt/qt_text.h"

namespace ui {

namespace {

class QtPrintPage : public PrintPage {
public:
    explicit QtPrintPage(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
        font_.setPointSize(10);
        // One glyph per character, so printed text reads back as typed ("fi" stays two letters).
        font_.setStyleStrategy(QFont::PreferNoShaping);
        // If the painter cannot start, it stays inactive: drawing and newPage then do nothing, and
        // measurements come from font_ without the printer's resolution.
        if (painter_.begin(printer_.get())) painter_.setFont(font_);
    }
    ~QtPrintPage() override { end(); }

    TextMetrics textMetrics() override {
        const QFontMetrics fm = metrics();
        return {fm.height(), std::max(0, fm.leading()), fm.averageCharWidth()};
    }
    Size pageSize() override { return {printer_->width(), printer_->height()}; }
    int textWidth(std::string_view text) override { return metrics().horizontalAdvance(qs(text)); }
    void newPage() override {
        if (painter_.isActive()) printer_->newPage();
    }
    void textOut(int x, int y, std::string_view text) override {
        if (!painter_.isActive()) return;
        // y is the top of the line, but drawText expects the baseline, hence the added ascent.
        painter_.drawText(x, y + metrics().ascent(), qs(text));
    }
    void tabbedTextOut(int x, int y, std::string_view text, int tabStop, int tabOrigin) override {
        if (!painter_.isActive()) return;
        const QFontMetrics fm = metrics();
        const int stop = tabStop > 0 ? tabStop : 8 * fm.averageCharWidth();
        const QStringList pieces = qs(text).split(QLatin1Char('\t'));
        int cur = x;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                // The next tab stop strictly right of the pen, counted from the origin.
                const int from = std::max(0, cur - tabOrigin);
                // With origin 0 and stop 50, a pen at 30 moves to 50 and one at exactly 50 moves
                // to 100. A pen left of the origin counts as being at it.
                cur = tabOrigin + (from / stop + 1) * stop;
            }
            if (!pieces[i].isEmpty()) {
                painter_.drawText(cur, y + fm.ascent(), pieces[i]);
                cur += fm.horizontalAdvance(pieces[i]);
            }
        }
    }
    void end() override {
        if (painter_.isActive()) painter_.end();
    }

private:
    QFontMetrics metrics() const { return painter_.isActive() ? painter_.fontMetrics() : QFontMetrics(font_); }
    std::unique_ptr<QPrinter> printer_;
    QFont font_;
    // Declared after printer_ so that it is destroyed first, while its paint device still exists.
    QPainter painter_;
};

}  // namespace

std::unique_ptr<QPrinter> printerFor(const PrintTarget& target) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A PDF file takes precedence over a printer name; with neither, Qt's default printer stays
    // selected.
    if (!target.pdfFile.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromLocal8Bit(target.pdfFile.c_str()));
    } else if (!target.printerName.empty()) {
        printer->setPrinterName(qs(target.printerName));
    }
    return printer;
}

std::unique_ptr<PrintPage> beginPage(std::unique_ptr<QPrinter> printer, std::string_view documentName) {
    // The name must be set before the page's constructor starts the painter, which begins the
    // print job.
    printer->setDocName(qs(documentName));
    return std::make_unique<QtPrintPage>(std::move(printer));
}

}  // namespace ui
