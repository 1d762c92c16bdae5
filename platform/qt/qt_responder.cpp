/*
 * Asks the person through Qt's own dialogs and turns the answers into the window layer's terms: a
 * button id, a path or a print target. The message box runs in a local event loop without an
 * owner, while the file and print dialogs run modally over the owner's window. An accepted print
 * dialog also leaves its configured printer behind, to be fetched by takePrinter before the next
 * accepted dialog replaces it.
 */
#include "platform/qt/qt_responder.h"

#include <QAbstractButton>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/qt_notice.h"
#include "platform/qt/qt_text.h"

namespace ui {

// Defined here, where QPrinter is a complete type; the header only declares it, and the unique_ptr
// member needs the full type to delete it.
QtResponder::QtResponder() = default;
QtResponder::~QtResponder() = default;

// The handle may name a control, so the result is its top-level window. Without a lookup or a
// widget it is null, and the dialog opens without a parent.
QWidget* QtResponder::owner(Hwnd h) const {
    QWidget* w = lookup_ ? lookup_(h) : nullptr;
    return w ? w->window() : nullptr;
}

// Moving leaves the member null, so a second call returns null and QtUi::beginPrint then builds a
// printer from the target.
std::unique_ptr<QPrinter> QtResponder::takePrinter() { return std::move(lastPrinter_); }

int QtResponder::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    // No owner and not modal: the other windows go on working while the box waits.
    QMessageBox box;
    box.setWindowTitle(qs(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(qs(text));
    box.setIcon(messageIcon(flags));
    // The order matters: the default button is chosen by its index in this list.
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    // Cancel carries its underlined letter, so that Alt+C answers it like the others.
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) cancel->setText(QStringLiteral("&Cancel"));
    // The default's number sits in the bits from 8 up: 0x100 gives 1, which is No in a yes/no box.
    // With a lone OK button the same flag is cut to 0, so the index stays in range.
    const std::size_t defIndex = std::min<std::size_t>((flags & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[defIndex].first);
    box.setWindowModality(Qt::NonModal);

    // Stands unless a listed button is clicked, so it also answers when postQuit ends the loop
    // with the box still open.
    int answer = dismissAnswer(flags);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::buttonClicked, &loop, [&](QAbstractButton* clicked) {
        const QMessageBox::StandardButton sb = box.standardButton(clicked);
        for (const auto& b : buttons)
            if (b.first == sb) answer = b.second;
        loop.quit();
    });
    // Covers a box closed without a click. quit() only marks the loop to end, so a click's other
    // handlers still run before exec() returns, in either order.
    QObject::connect(&box, &QDialog::finished, &loop, [&loop] { loop.quit(); });
    box.show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) box.raise();
    box.activateWindow();
    loop.exec();
    box.hide();
    return answer;
}

std::optional<std::string> QtResponder::fileDialog(const FileDialogRequest& request) {
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    QFileDialog dlg(owner(request.owner), qs(request.title));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a name that does not exist through to the question below; ExistingFile would
    // refuse it in the dialog.
    dlg.setFileMode(save || request.createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !request.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const FileFilter& f : request.filters) {
        QString label = qs(f.label);
        // Qt reads the patterns from the parentheses, separated by spaces: "Text" with
        // "*.txt;*.log" becomes "Text (*.txt *.log)". A label that already has a parenthesis is
        // used as it is.
        if (!label.contains(QLatin1Char('('))) label += QStringLiteral(" (") + qs(f.pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) + QStringLiteral(")");
        filters << label;
    }
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // The index counts from 1, as the platform's dialogs count it.
        const int i = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
        // An index out of range selects the first filter: of three, 3 picks the last, 0 or 4 the
        // first.
        dlg.selectNameFilter(filters[i]);
    }
    if (!request.defaultExtension.empty()) dlg.setDefaultSuffix(qs(request.defaultExtension));
    if (!request.proposedName.empty()) {
        // Qt's dialog cannot start in a folder that does not exist yet (the save makes
        // it), and then offers the absolute name cut wrongly, to be taken relative to
        // wherever the dialog is. It starts in the nearest folder that exists and
        // offers the rest of the path relative to it.
        const QString proposed = QFileInfo(QString::fromLocal8Bit(request.proposedName.c_str())).absoluteFilePath();
        QString start = QFileInfo(proposed).path();
        // If only /home/u exists, /home/u/a/b/x.txt starts in /home/u and offers a/b/x.txt. A root
        // is its own parent, which ends the climb.
        while (!QFileInfo(start).isDir()) {
            const QString up = QFileInfo(start).path();
            if (up == start) break;
            start = up;
        }
        dlg.setDirectory(start);
        dlg.selectFile(QDir(start).relativeFilePath(proposed));
    }
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        const QString path = dlg.selectedFiles().first();
        if (!save && request.createPrompt && !QFileInfo::exists(path)) {
            const auto reply = QMessageBox::question(
                &dlg, qs(request.title),
                QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(QFileInfo(path).fileName()));
            // Any answer but Yes shows the file dialog again; only cancelling that one gives up.
            if (reply != QMessageBox::Yes) continue;
        }
        // Paths travel in the local 8-bit encoding, as the proposed name does, unlike the UTF-8
        // titles and labels.
        return path.toLocal8Bit().toStdString();
    }
}

std::optional<PrintTarget> QtResponder::printDialog(Hwnd ownerWindow) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dlg(printer.get(), owner(ownerWindow));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrintTarget t;
    t.printerName = bytes(printer->printerName());
    if (printer->outputFormat() == QPrinter::PdfFormat) t.pdfFile = printer->outputFileName().toLocal8Bit().toStdString();
    // Only the ownership moves; the dialog still points to the same printer, which stays alive
    // until after it is destroyed.
    lastPrinter_ = std::move(printer);
    return t;
}

}  // namespace ui
