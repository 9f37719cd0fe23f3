#pragma once
// What report packages, backups and restores share: their steps as message lines
// and their progress in percent, reported to whoever shows them (a dialog's
// message list, the command line), and finding an entry of an unpacked archive.

#include "RegistrationPackage.h"

#include <QDir>
#include <QString>

class TExchangeSteps
{
public:
    using LineKind = TRegistrationPackage::LineKind;
    using LineSink = TRegistrationPackage::LineSink;
    using ProgressSink = TRegistrationPackage::ProgressSink;

    void setLineSink(LineSink sink) { m_lines = std::move(sink); }
    void setProgressSink(ProgressSink sink) { m_progress = std::move(sink); }

protected:
    void line(const QString &text, LineKind kind) const
    {
        if (m_lines)
            m_lines(text, kind);
    }
    void progress(int percent) const
    {
        if (m_progress)
            m_progress(qBound(0, percent, 100));
    }
    // A failure line; false.
    bool fail(const QString &text) const
    {
        line(text, LineKind::Fail);
        return false;
    }

private:
    LineSink m_lines;
    ProgressSink m_progress;
};

// The entry of `dir` named `name` without regard to case (archives made on
// Windows spell names as they like); empty when there is none.
QString FindEntry(const QString &dir, const QString &name, QDir::Filters filter);
