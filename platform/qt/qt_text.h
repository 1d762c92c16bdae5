// Texts between the window layer's UTF-8 byte strings and Qt's strings.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ui {

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string bytes(const QString& s) { return s.toUtf8().toStdString(); }

// The multi-line box shows line feeds; the program writes CR LF pairs.
inline QString toDisplayLines(std::string_view s) {
    QString t = qs(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

}  // namespace ui
