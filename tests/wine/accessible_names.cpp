// Prints what a screen reader reads of a top-level window's controls, one a line as
// "class<TAB>name<TAB>description", in UTF-8: each control's accessible object asked
// through oleacc (AccessibleObjectFromWindow), as a screen reader asks it.
//
// Usage: accessible_names.exe TITLE   (exit status 1 when no window has that title)
#include "platform/wide_text/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

using wide_text::utf8;

std::string accessibleText(IAccessible* acc, bool name) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT hr = name ? acc->get_accName(self, &text) : acc->get_accDescription(self, &text);
    std::string out = SUCCEEDED(hr) && text ? utf8(text) : std::string();
    SysFreeString(text);
    return out;
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    wchar_t className[256] = {};
    GetClassNameW(control, className, 256);
    IAccessible* acc = nullptr;
    std::string name, description;
    const HRESULT found = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&acc));
    if (SUCCEEDED(found) && acc) {
        name = accessibleText(acc, true);
        description = accessibleText(acc, false);
        acc->Release();
    }
    for (char& c : description)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    std::printf("%s\t%s\t%s\n", utf8(className).c_str(), name.c_str(), description.c_str());
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: accessible_names TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) return 1;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnumChildWindows(window, printControl, 0);
    CoUninitialize();
    return 0;
}
