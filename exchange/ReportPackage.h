#pragma once
// Report data packages: the reports of a region and year (or of one enterprise)
// as a zip holding one SQL script per report table (data only, complete column
// lists, one row per INSERT), CountInfo.Txt (the reports' ids), DataInfo.Txt
// (region, year, count, time; GBK) and the attached files in Attr. An import
// checks the package against the installation's region and year, reads the
// scripts with the script reader and replaces the listed reports in one
// transaction.

#include "ExchangeSteps.h"
#include "ZipArchive.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class TReportPackage : public TExchangeSteps
{
public:
    TUnzipLimits limits;

    // What an export takes: the reports of a region in a year, or one enterprise's.
    struct Selection {
        QString regionCode;    // the region, or the county the enterprise was listed under
        QString regionText;    // the region's name, or the enterprise's name
        QString enterpriseIid; // empty: the whole region
        QString year;
    };
    // "危化释放与转移_[" + name without \ / : * ? " < > | + "]"
    static QString PackageBaseName(const QString &regionText);
    // The bound condition on tb_ppr_00 that selects the reports.
    static QString Condition(const Selection &selection, QVariantList *values);

    bool Export(const Selection &selection, const QString &targetFolder);
    QString ExportedFile() const { return m_exportedFile; }
    int ExportedCount() const { return int(m_ids.size()); }

    // DataInfo.Txt.
    struct Info {
        QString xzqh, xzqhName, tjnd, unit, createTime;
    };
    // Unpacks the package into the work folder and reads DataInfo.Txt.
    bool Open(const QString &zipFile);
    bool IsOpen() const { return m_open; }
    const Info &Header() const { return m_info; }
    // The checks against the installation's work region and year, one line each.
    bool Check(const QString &workRegion, const QString &workYear);
    // Replaces the package's reports; all or nothing.
    bool Import(const QString &workRegion, const QString &workYear);
    QStringList ImportedIds() const { return m_ids; }

    // Whether region code `code` lies in `region` (by the region's level).
    static bool InRegion(const QString &code, const QString &region);

private:
    bool readIds(QString *error);
    bool writeText(const QString &path, const QString &text, QString *error);

    QString m_exportedFile;
    bool m_open = false;
    QString m_unpackFolder;
    Info m_info;
    QStringList m_ids;
};
