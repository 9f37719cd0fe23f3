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
#include <QVarLengthArray>
#include <QVariantList>
#include <functional>
#include <vector>

class TBulkSender;
class TXmlByteReader;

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

    // One child of <data> as read: its row element and the sub-table rows in it,
    // each with its column elements' names and text (UTF-8) in one buffer that
    // serves item after item.
    struct Item {
        struct Value {
            qsizetype name, nameSize, text, textSize; // in arena
        };
        struct Row {
            const TTableDecl *kind = nullptr; // null: a table this program does not know
            std::vector<Value> values;
            std::vector<int> subs; // its sub-table rows, in rows
        };
        QByteArray arena;
        std::vector<Row> rows; // the first `used`: rows[0] the item's own, then its sub-table rows
        int used = 0;
        bool hasTabName = false;
        QString tabName;

        QByteArrayView view(qsizetype at, qsizetype size) const { return QByteArrayView(arena).sliced(at, size); }
        int addRow(const TTableDecl *kind);
        void addValue(int row, QByteArrayView name, TXmlByteReader &xml);
        void clear();
    };
    // A row as it goes to the server: its columns and each value's bytes
    // (UTF-8, in arena; offset -1 for NULL).
    struct PendingRow {
        QString table;
        const QByteArray *arena = nullptr;
        QVarLengthArray<const TColumnInfo *, 64> columns;
        QVarLengthArray<qsizetype, 128> values; // offset and size of each column's value
        bool isNull(int column) const { return values[2 * column] < 0; }
        QByteArrayView value(int column) const
        {
            return isNull(column) ? QByteArrayView() : QByteArrayView(*arena).sliced(values[2 * column], values[2 * column + 1]);
        }
    };

private:
    using RowSink = std::function<bool(const PendingRow &row)>;
private:
    void line(const QString &text, LineKind kind) const;
    void progress(int percent) const;
    bool exportFail(const QString &text);

    bool copyAttachmentFiles(const QString &iid, const QString &folder, QString *error);
    // Checks the values of item's row `index` and its sub-table rows and hands
    // each row to `sink`, sub-table rows first; false (error) at the first value
    // refused, or when sink says stop.
    bool buildRow(Item &item, int index, const RowSink &sink, QString *error);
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
    TBulkSender *m_sending = nullptr; // during an import, the connection's sender
    mutable int m_lastPercent = -1;
    QByteArray m_targetIdBytes;
    // What the schema says of each table of the package, asked once per import.
    struct KindColumns {
        bool tableChecked = false;
        const TColumnInfo *id = nullptr;
        QHash<QByteArray, const TColumnInfo *> byName; // by the name as written
    };
    QHash<const TTableDecl *, KindColumns> m_columnsOf;
};
