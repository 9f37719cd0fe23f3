#pragma once
// Registration data packages: one registration with its attached files as a zip
// holding DataInfo.XML (GBK) and the folder Attr. The export and import dialogs
// and the command line all run this class; it reports its steps as message lines
// and its progress in percent, and asks its caller before it overwrites.

#include "DataModule.h"
#include "PackageFormat.h"
#include "ZipArchive.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TRegistrationPackage
{
public:
    enum class LineKind { Ok, Fail, Done, Warn };
    using LineSink = std::function<void(const QString &text, LineKind kind)>;
    using ProgressSink = std::function<void(int percent)>;
    // Asked when the package's registration already exists here; true overwrites it.
    using OverwriteQuestion = std::function<bool(const QString &enterpriseName)>;
    enum class ImportResult { Imported, Cancelled, Failed };

    TRegistrationPackage();
    ~TRegistrationPackage();

    void setLineSink(LineSink sink) { m_lines = std::move(sink); }
    void setProgressSink(ProgressSink sink) { m_progress = std::move(sink); }
    TUnzipLimits limits;

    // Scratch space of exports and imports, in the program folder.
    static QString WorkFolder();

    // Writes the package of registration iid into targetFolder as Tessaron_[name].ZIP.
    bool ExportPackage(const QString &iid, const QString &targetFolder);
    QString PackageName() const { return m_packageName; } // "Tessaron_[name]"
    QString ExportedFile() const { return m_exportedFile; }
    // DataInfo.XML of one registration, as GBK bytes; false when it has no tb_dj_00 row
    // or a statement fails (error says why).
    bool WriteDataInfo(const QString &iid, QByteArray *document, QString *error);
    // The same written to `out` as the rows are read; refused beyond limits.maxTotalBytes,
    // the most an import takes.
    bool WriteDataInfo(const QString &iid, QIODevice *out, QString *error);

    // Unpacks a package's attached files into the work folder and reads its
    // document through (straight from the zip) to check it; the header is then known.
    bool OpenPackage(const QString &zipFile);
    bool IsOpen() const { return m_open; }
    QString PackageFile() const { return m_file; }
    const RegistrationPackageFormat::HeaderValues &Header() const { return m_header; }
    // Stores the opened package's registration in one transaction, with its files,
    // reading the document a second time.
    ImportResult ImportPackage(const OverwriteQuestion &askOverwrite);
    QString ImportedId() const { return m_targetId; }

    // A row element as read: its column elements and its sub-table rows.
    struct RowData {
        QString element;
        QList<QPair<QString, QString>> values;
        QList<RowData> subs;
    };
    // A value as it goes to the server: its column's kind decides which member counts.
    struct BoundValue {
        bool null = false;
        qint64 whole = 0;
        double real = 0;
        QString text;
    };
    // One child of <data>.
    struct Item {
        bool hasTabName = false;
        QString tabName;
        RowData row;
    };

private:
    struct PendingRow {
        QString table;
        QList<const TColumnInfo *> columns;
        QList<BoundValue> values;
    };
    void line(const QString &text, LineKind kind) const;
    void progress(int percent) const;
    bool exportFail(const QString &text);

    bool copyAttachmentFiles(const QString &iid, const QString &folder, QString *error);
    bool buildRow(const TTableDecl &table, const RowData &row, QList<PendingRow> *rows, QString *error);
    static QString itemLabel(const Item &item);
    ImportResult finish(ImportResult result);

    LineSink m_lines;
    ProgressSink m_progress;
    QString m_packageName;
    QString m_exportedFile;

    bool m_open = false;
    QString m_file;
    QString m_unpackFolder;
    RegistrationPackageFormat::HeaderValues m_header;
    QString m_targetId;
    QStringList m_warned;
};
