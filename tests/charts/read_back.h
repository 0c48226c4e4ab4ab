#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace tavrelon::charts::testing {

// What a reader that is not ours prints for a file: pdftotext, pdfinfo.
inline QString ToolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext spaces CJK text as the glyphs sit; compare without blanks.
inline QString WithoutBlanks(QString text)
{
    text.remove(QChar(' ')).remove(QChar('\n')).remove(QChar('\t')).remove(QChar('\f'));
    return text;
}

inline QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace tavrelon::charts::testing
