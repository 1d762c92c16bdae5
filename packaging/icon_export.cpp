// icon_export DIR NAME SIZE...: writes the program icon into DIR laid out as an icon
// theme, DIR/scalable/apps/NAME.svg and DIR/SIZExSIZE/apps/NAME.png for each SIZE. The
// build runs it; the install copies DIR into the hicolor theme.
// icon_export --ico FILE: writes the Windows icon file. The Windows program's resources
// take it from the repository (windows/calcbyquor.ico), since the cross build runs no
// program of the build machine; a test holds that file to the drawing.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "packaging/icon_files.h"
#include "shell/main_window.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "icon_export: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const ui::Icon& icon = shell::programIcon();
    if (argc == 3 && std::string_view(argv[1]) == "--ico") return writeFile(argv[2], packaging::encodeIco(icon)) ? 0 : 1;
    if (argc < 3) {
        std::fputs("usage: icon_export DIR NAME SIZE...\n       icon_export --ico FILE\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string name = argv[2];

    if (!writeFile(dir / "scalable" / "apps" / (name + ".svg"), packaging::iconSvg(icon))) return 1;
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (ec != std::errc() || end != arg.data() + arg.size() || size <= 0 || size > 1024) {
            std::fprintf(stderr, "icon_export: bad size '%s'\n", argv[i]);
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        if (!writeFile(dir / folder / "apps" / (name + ".png"), packaging::encodePng(packaging::renderIcon(icon, size))))
            return 1;
    }
    return 0;
}
