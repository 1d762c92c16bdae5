// The program's folder among a user's folders: the XDG base directories on Linux
// (configuration, state), the per-user application data folders on Windows.
#pragma once

#include <string>
#include <string_view>

namespace store {

// "<base>/CalcByQuor", where base is xdgValue when it is an absolute path (the XDG
// rule: a relative one is ignored), else home joined with homeFallback (".config",
// ".local/state"); empty when neither gives a folder.
inline std::string programFolderFor(const char* xdgValue, const char* home, std::string_view homeFallback) {
    std::string base;
    if (xdgValue && xdgValue[0] == '/') {
        base = xdgValue;
    } else if (home && *home) {
        base = home;
        if (base.back() != '/') base += '/';
        base += homeFallback;
    } else {
        return {};
    }
    if (base.back() != '/') base += '/';
    return base + "CalcByQuor";
}

// "<folder>\CalcByQuor" for a Windows folder named by an environment variable's value
// (APPDATA, LOCALAPPDATA); empty when it is unset.
inline std::string programFolderIn(const char* folder) {
    if (!folder || !*folder) return {};
    std::string base = folder;
    if (base.back() != '\\' && base.back() != '/') base += '\\';
    return base + "CalcByQuor";
}

}  // namespace store
