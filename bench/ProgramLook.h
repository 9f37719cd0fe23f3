#pragma once
// The program's own look for the benchmarks: the program loads res/style.qss at
// start, and a style sheet makes every widget's polish and size hint cost more,
// so the figures must count it.

#include <QApplication>
#include <QFile>

inline void LoadProgramLook()
{
    QFile f(QStringLiteral(SOLVANTER_SOURCE_DIR "/res/style.qss"));
    if (f.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
}
