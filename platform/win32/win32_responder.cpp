// The real dialogs of the Win32 back end (see win32_responder.h).
#include "platform/win32/win32_responder.h"

#include <commdlg.h>

#include <algorithm>

namespace ui {

int Win32Responder::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    // No owner: the main window stays usable while the box is open. But when a box with
    // no owner goes, the system hands the keyboard to the window under it, which may be
    // an open help window (one the calculator owns lies above it): the keyboard goes
    // back where it was when the box came.
    const HWND active = GetActiveWindow(), focus = GetFocus();
    const int answer =
        MessageBoxW(nullptr, withCrLf(wide(text)).c_str(), wide(caption).c_str(), flags | MB_SETFOREGROUND);
    if (IsWindow(active) && GetActiveWindow() != active) {
        SetActiveWindow(active);
        if (IsWindow(focus) && GetAncestor(focus, GA_ROOT) == active) SetFocus(focus);
    }
    return answer;
}

namespace {

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of a proposed name, there while its dialog is open. Given a path in a
// folder that does not exist yet (the save makes it), the dialog falls back on the
// current folder and offers the bare file name, so that Enter would save somewhere
// else than the name says; nor can the offered name hold the folders to be made, as
// the dialog takes a backslash in it for the folder to start in and refuses a slash.
// So the missing folders are made for the dialog and removed after it, those still
// empty: the save makes them again where its name needs them.
class FoldersForDialog {
public:
    explicit FoldersForDialog(const std::wstring& proposed) {
        if (proposed.find_first_of(L"\\/") == std::wstring::npos) return;
        std::wstring full(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = GetFullPathNameW(proposed.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
            if (n == 0) return;
            const bool fitted = n < full.size();
            full.resize(n);
            if (fitted) break;
        }
        std::replace(full.begin(), full.end(), L'/', L'\\');
        std::vector<std::wstring> missing;  // the deepest first
        for (std::size_t cut = full.rfind(L'\\'); cut != std::wstring::npos && cut > 2; cut = full.rfind(L'\\', cut - 1)) {
            const std::wstring folder = full.substr(0, cut);
            if (isFolder(folder)) break;
            missing.push_back(folder);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (!CreateDirectoryW(it->c_str(), nullptr)) break;
            made_.push_back(*it);
        }
    }
    ~FoldersForDialog() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveDirectoryW(it->c_str());
    }
    FoldersForDialog(const FoldersForDialog&) = delete;
    FoldersForDialog& operator=(const FoldersForDialog&) = delete;

private:
    std::vector<std::wstring> made_;  // the outermost first
};

}  // namespace

std::optional<std::string> Win32Responder::fileDialog(const FileDialogRequest& request) {
    // Filters: "label\0pattern\0...\0\0".
    std::wstring filters;
    for (const FileFilter& f : request.filters) filters += wide(f.label) + L'\0' + wide(f.pattern) + L'\0';
    filters += L'\0';
    std::wstring name = wide(request.proposedName);
    const FoldersForDialog folders(name);
    name.resize(std::max<std::size_t>(name.size() + 1, 32768), L'\0');
    const std::wstring title = wide(request.title);
    const std::wstring extension = wide(request.defaultExtension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = windowOf ? windowOf(request.owner) : nullptr;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex + 1);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // A save makes the folders its name asks for, so only Open needs the folder there.
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (request.kind == FileDialogRequest::Kind::Open) dialog.Flags |= OFN_PATHMUSTEXIST;
    if (request.createPrompt) dialog.Flags |= OFN_CREATEPROMPT;
    if (request.overwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL chosen = request.kind == FileDialogRequest::Kind::Open ? GetOpenFileNameW(&dialog)
                                                                      : GetSaveFileNameW(&dialog);
    if (!chosen) return std::nullopt;
    return utf8(name.c_str());
}

std::optional<PrintTarget> Win32Responder::printDialog(Hwnd owner) {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = windowOf ? windowOf(owner) : nullptr;
    // Copies go in the printer's settings, so that the driver prints them; printing to a
    // file is the program's to offer, not the dialog's.
    dialog.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    if (!PrintDlgW(&dialog)) return std::nullopt;
    PrintTarget target;
    if (dialog.hDevNames) {
        auto* names = static_cast<DEVNAMES*>(GlobalLock(dialog.hDevNames));
        if (names) target.printerName = utf8(reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset);
        GlobalUnlock(dialog.hDevNames);
        GlobalFree(dialog.hDevNames);
    }
    if (dialog.hDevMode) {
        if (const auto* mode = static_cast<const DEVMODEW*>(GlobalLock(dialog.hDevMode))) {
            const auto* bytes = reinterpret_cast<const std::byte*>(mode);
            settings_.assign(bytes, bytes + mode->dmSize + mode->dmDriverExtra);
            settingsPrinter_ = wide(target.printerName);
            GlobalUnlock(dialog.hDevMode);
        }
        GlobalFree(dialog.hDevMode);
    }
    return target;
}

}  // namespace ui
