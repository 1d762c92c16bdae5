// What the Win32 back end tells assistive technology, in the system's own terms: the
// standard accessible objects of the controls carry names and descriptions given
// through Dynamic Annotation (oleacc's IAccPropServices), and changes are WinEvents.
//
// oleacc and the COM runtime are loaded only once a client asks one of our windows for
// its accessible object (WM_GETOBJECT): a start without a screen reader loads neither.
// Until then the texts wait here and are all given at that first question, before it
// is answered, so the client's first look already sees them.
#include "platform/win32/win32_ui_impl.h"

#include <objbase.h>
#include <oleacc.h>

namespace ui {

namespace {

// Their values as oleacc.h declares them; defined here so that nothing is linked for them.
constexpr GUID ACC_NAME = {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID ACC_DESCRIPTION = {0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};
constexpr GUID PROP_SERVICES_CLASS = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID PROP_SERVICES_INTERFACE = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

// The annotation service, made on first use; null where the system has none.
IAccPropServices* makePropServices() {
    HMODULE ole = LoadLibraryW(L"ole32.dll");
    if (!ole) return nullptr;
    auto init = reinterpret_cast<CoInitializeExFn>(reinterpret_cast<void*>(GetProcAddress(ole, "CoInitializeEx")));
    auto create =
        reinterpret_cast<CoCreateInstanceFn>(reinterpret_cast<void*>(GetProcAddress(ole, "CoCreateInstance")));
    if (!init || !create) return nullptr;
    // The UI thread's apartment; a thread that already has one keeps it.
    init(nullptr, COINIT_APARTMENTTHREADED);
    void* services = nullptr;
    if (FAILED(create(PROP_SERVICES_CLASS, nullptr, CLSCTX_INPROC_SERVER, PROP_SERVICES_INTERFACE, &services)))
        return nullptr;
    return static_cast<IAccPropServices*>(services);
}

}  // namespace

void Win32Ui::Impl::annotate(HWND hwnd, bool name, const std::wstring& text) {
    if (!propServices) return;
    const GUID& prop = name ? ACC_NAME : ACC_DESCRIPTION;
    if (text.empty()) {
        propServices->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &prop, 1);
    } else {
        propServices->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, prop, text.c_str());
    }
}

void Win32Ui::Impl::setAccessibleText(Hwnd h, bool name, std::string_view text) {
    WinWindow* w = window(h);
    if (!w || !w->hwnd) return;
    AccessibleTexts& texts = accessibleTexts[w->hwnd];
    (name ? texts.name : texts.description) = wide(text);
    annotate(w->hwnd, name, name ? texts.name : texts.description);
}

void Win32Ui::Impl::accessibleObjectAsked() {
    if (accessibilityAsked) return;
    accessibilityAsked = true;
    propServices = makePropServices();
    for (const auto& [hwnd, texts] : accessibleTexts) {
        if (!texts.name.empty()) annotate(hwnd, true, texts.name);
        if (!texts.description.empty()) annotate(hwnd, false, texts.description);
    }
}

// A window that goes takes its annotations with it: the system may give its handle to
// a window made later.
void Win32Ui::Impl::forgetAccessible(HWND hwnd) {
    const auto it = accessibleTexts.find(hwnd);
    if (it == accessibleTexts.end()) return;
    if (propServices) {
        const GUID props[] = {ACC_NAME, ACC_DESCRIPTION};
        propServices->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props, 2);
    }
    accessibleTexts.erase(it);
}

void Win32Ui::Impl::releaseAccessible() {
    if (propServices) propServices->Release();
    propServices = nullptr;
    accessibleTexts.clear();
}

void Win32Ui::setAccessibleName(Hwnd h, std::string_view name) { d_->setAccessibleText(h, true, name); }

void Win32Ui::setAccessibleDescription(Hwnd h, std::string_view description) {
    d_->setAccessibleText(h, false, description);
}

// Costs nothing while no client listens: the system passes a WinEvent only to hooks.
void Win32Ui::notifyValueChanged(Hwnd h) {
    if (HWND hwnd = d_->hwndOf(h)) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace ui
