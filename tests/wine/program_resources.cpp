// Reads a Windows program's resources the way Explorer and the file's Properties do:
// the icon group with id 1 (the icon a program file shows) must hold 16, 32, 48 and
// 256 px images in 32-bit colour, each of which the system loads at its own size, and
// the version information must name the product, the given version and the file.
// With "manifest", the program's manifest (what the system reads before it starts it)
// must ask for what the window program needs: drawn sharp at each monitor's scale, the
// current common controls, the Windows versions it knows and no administrator.
//
// Usage: program_resources.exe PROGRAM VERSION [manifest]
//   (exit status 1 when something is off)
#include "platform/wide_text/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace {

using wide_text::utf8;

// Opens the program named by the first argument as data, checks its icon group, and then checks
// its version information by path. Both checks report through fail, which prints a line and counts
// it here; wmain turns a nonzero count into exit status 1. A problem that leaves nothing more to
// read ends that check at once, while others are counted and the check goes on, so one run can
// list several.
int failures = 0;

// Returns nothing, so the void checks can write "return fail(...)" to report and leave in one
// statement.
void fail(const std::string& what) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
}

// Goes from the last byte down, so the first byte ends up lowest: the bytes 20 00 (hex) give 32.
// At most four bytes fit the result.
std::uint32_t littleEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The icon group's directory: a 6-byte header, then 14 bytes an image (width, height,
// colours, reserved, planes, bits a pixel, size, the RT_ICON id).
void checkIconGroup(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (!found) return fail("no icon group with id 1");
    const DWORD size = SizeofResource(module, found);
    const auto* dir = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    if (!dir || size < 6) return fail("the icon group cannot be read");
    const std::uint32_t count = littleEndian(dir + 4, 2);
    // The field at offset 2 is 1 for icons. Four images need at least 6 + 14 * 4 = 62 bytes; this
    // test keeps the loop below inside the resource. The count comes from two bytes, so the
    // product cannot overflow.
    if (littleEndian(dir + 2, 2) != 1 || size < 6 + 14 * count) return fail("the icon group's header is wrong");
    std::set<int> sides;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = dir + 6 + 14 * i;
        // The width is a single byte, which cannot hold 256, so the format stores 0 for it.
        const int side = entry[0] == 0 ? 256 : entry[0];
        std::printf("icon %d px, %u bits, %u bytes\n", side, littleEndian(entry + 6, 2), littleEndian(entry + 8, 4));
        if (entry[1] != entry[0]) fail("an icon that is not square");
        if (littleEndian(entry + 6, 2) != 32) fail("an icon not in 32-bit colour");
        sides.insert(side);
    }
    // A set compares without regard to the order of the entries, and an additional size fails just
    // as a missing one does.
    if (sides != std::set<int>{16, 32, 48, 256}) fail("the icon group does not hold exactly 16, 32, 48 and 256 px");

    // The directory only describes the images; this goes through the system's own loader to see
    // that they can be used.
    for (int side : {16, 32, 48, 256}) {
        auto* icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
        if (!icon) {
            fail("the system does not load the icon at " + std::to_string(side) + " px");
            continue;
        }
        // Zeroed first, so that after a failed GetIconInfo both bitmap handles are null and the
        // cleanup below skips them.
        ICONINFO info{};
        BITMAP colour{};
        if (!GetIconInfo(icon, &info) || !info.hbmColor || !GetObjectW(info.hbmColor, sizeof colour, &colour))
            fail("no colour bitmap in the icon at " + std::to_string(side) + " px");
        else if (colour.bmWidth != side || colour.bmHeight != side)
            fail("the icon loaded for " + std::to_string(side) + " px is " + std::to_string(colour.bmWidth) + " by " +
                 std::to_string(colour.bmHeight));
        // GetIconInfo makes new bitmaps that belong to the caller, and the icon was loaded without
        // LR_SHARED, so all three are released in each round.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

void checkVersionInfo(const std::wstring& program, const std::wstring& version) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::string data(size, '\0');
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, data.data())) return fail("no version information");

    void* value = nullptr;
    UINT length = 0;
    // The pointer that comes back points into data, so data must outlive each use of value.
    if (!VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return fail("no fixed version information");
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionLS));
    std::printf("file version %s\n", utf8(numbers).c_str());
    if (fixed->dwSignature != 0xFEEF04BD) fail("the fixed version information's signature is wrong");
    if (!numbers.starts_with(version + L".")) fail("the file version is not " + utf8(version));
    if (fixed->dwFileVersionMS != fixed->dwProductVersionMS || fixed->dwFileVersionLS != fixed->dwProductVersionLS)
        fail("the file and product versions differ");

    // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    const std::wstring fileName = program.substr(program.find_last_of(L"/\\") + 1);
    const std::pair<const wchar_t*, std::wstring> expected[] = {
        {L"ProductName", L"Calculator by Quor"},
        {L"ProductVersion", version},
        {L"FileVersion", version},
        {L"OriginalFilename", fileName},
        {L"FileDescription", L""},  // any, but present
    };
    for (const auto& [name, want] : expected) {
        // The strings are looked up under one language and code page: 0409 is US English, 04B0 is
        // Unicode (1200).
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) {
            fail("no " + utf8(name));
            continue;
        }
        const std::wstring got(static_cast<const wchar_t*>(value));
        std::printf("%s: %s\n", utf8(name).c_str(), utf8(got).c_str());
        // An empty want accepts whatever text was found, so for that row only the presence test
        // above counts.
        if (!want.empty() && got != want) fail(utf8(name) + " is not " + utf8(want));
    }
}

// The manifest as the loader finds it: type 24 (RT_MANIFEST), id 1. The system reads
// it as XML; the test reads the elements it needs as text, each whole, so a missing or
// misspelt one shows by name.
void checkManifest(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (!found) return fail("no manifest (RT_MANIFEST with id 1)");
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    if (!bytes) return fail("the manifest cannot be read");
    const std::string manifest(bytes, SizeofResource(module, found));
    const std::pair<const char*, const char*> wanted[] = {
        {"per-monitor DPI awareness, version 2 first",
         "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
         "PerMonitor</dpiAwareness>"},
        {"the older per-monitor DPI awareness",
         "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"},
        {"common controls version 6", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""},
        {"the common controls' key", "publicKeyToken=\"6595b64144ccf1df\""},
        {"Windows Vista", "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>"},
        {"Windows 7", "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"},
        {"Windows 8", "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>"},
        {"Windows 8.1", "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>"},
        {"Windows 10 and 11", "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"},
        {"run as the user who starts it", "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"},
    };
    for (const auto& [what, text] : wanted)
        if (manifest.find(text) == std::string::npos) fail(std::string("the manifest does not ask for ") + what);
    if (manifest.find("<?xml") != 0) fail("the manifest does not start as XML");
    std::printf("manifest: %zu bytes\n", manifest.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool manifest = argc == 4 && std::wstring(argv[3]) == L"manifest";
    if (argc != 3 && !manifest) {
        std::fprintf(stderr, "usage: program_resources PROGRAM VERSION [manifest]\n");
        return 2;
    }
    // As data: nothing of the program runs, as when Explorer reads it.
    HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::printf("FAILED: cannot open %s\n", utf8(argv[1]).c_str());
        return 1;
    }
    checkIconGroup(module);
    if (manifest) checkManifest(module);
    FreeLibrary(module);
    checkVersionInfo(argv[1], argv[2]);
    return failures == 0 ? 0 : 1;
}
