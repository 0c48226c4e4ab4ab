/*
 * Converts text between Qt's QString and the engine's UTF-8 std::string.
 */
#pragma once

#include <QString>

#include <string>
#include <string_view>

// The engine speaks UTF-8.
inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// toStdString encodes as UTF-8, which matches ToQString.
inline std::string ToUtf8(const QString &text) { return text.toStdString(); }
