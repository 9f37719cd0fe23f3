#pragma once
// What the exchange commands share: printing lines, connecting to the program's
// database the way the program does, and answering message boxes without a window.

#include "RegistrationPackage.h"

#include <QString>
#include <cstdio>
#include <unistd.h>

class TDMOD;

void PrintLine(FILE *to, const QString &text);
// Prints why and the usage text on stderr; the exit code for bad arguments (2).
int UsageError(const QString &why, const char *usage);
// Connects like the program does; false after printing why.
bool ConnectForCommand(TDMOD &dmod);
// Message boxes are printed, and a question they would ask is declined.
void AnswerBoxesOnTerminal();

// Message lines on stdout (failures on stderr), progress on a terminal only.
template <class Steps>
void PrintSteps(Steps &steps)
{
    static const bool terminal = isatty(fileno(stderr));
    steps.setLineSink([](const QString &text, TRegistrationPackage::LineKind kind) {
        if (terminal)
            std::fputs("\r        \r", stderr);
        PrintLine(kind == TRegistrationPackage::LineKind::Fail ? stderr : stdout, text);
    });
    if (terminal)
        steps.setProgressSink([](int percent) {
            std::fprintf(stderr, "\r%3d%%", percent);
            std::fflush(stderr);
        });
}
