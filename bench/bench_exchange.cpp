// Registration package benchmark: export and import of a big registration, beside
// the mariadb client running the same rows as plain inserts. Run by bench/exchange.sh.
#include "Attachments.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "RegistrationPackage.h"
#include "RegistrationTables.h"
#include "ShareCommon.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace TestSupport;
namespace Fixture = RegistrationFixture;

// Counts this registration's rows in every registration table plus tb_attachment. A table whose
// count query returns no row adds zero. The total is printed once after filling and again after
// the client's inserts, so the two can be compared.
static int rowCount(const QString &iid)
{
    int n = 0;
    QStringList tables = RegistrationTables();
    tables << QStringLiteral("tb_attachment");
    for (const QString &t : tables) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select count(*) from `%1` where iid=?").arg(t), {iid});
        n += q.next() ? q.value(0).toInt() : 0;
    }
    return n;
}

static void say(const char *what, qint64 ms)
{
    // Prints the label left-justified in 52 columns and the milliseconds right-aligned in 8, so
    // the timing lines form one column.
    std::printf("%-52s %8lld ms\n", what, static_cast<long long>(ms));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    ProgramFolder folder;
    auto dmod = Connect();
    // Starts from empty tables, so the counts and the snapshot hold only the fixture's rows.
    ClearUserTables();

    Fixture::Size size;
    size.lines = 199;
    size.rowsPerLine = 20;
    size.sheets = 199;
    size.rowsPerSheet = 10;
    size.rowsPerTable = 20;
    size.attachments = 10;
    const QString iid = QStringLiteral("0612153045000");
    // These rows are stored now and written out again later as the client's SQL script, so both
    // paths carry the same data.
    const QList<Fixture::Row> rows = Fixture::Rows(iid, size);
    QString error;
    if (!Fixture::Store(rows, &error)) {
        std::fprintf(stderr, "filling the registration failed: %s\n", qPrintable(error));
        return 1;
    }
    // Taken before export and compared after import, so the benchmark fails if the round trip
    // loses or changes anything.
    const auto before = Fixture::Snapshot(iid, true);
    std::printf("registration: %d production lines x 7 x %d rows, %d chemical sheets x 3 x %d rows; %d rows in all\n",
                size.lines, size.rowsPerLine, size.sheets, size.rowsPerSheet, rowCount(iid));

    QTemporaryDir out;
    QElapsedTimer t;
    TRegistrationPackage exporter;
    // Only ExportPackage is timed. WriteDataInfo below runs untimed, just to report the size of
    // DataInfo.XML, and its error is not checked.
    t.start();
    if (!exporter.ExportPackage(iid, out.path())) {
        std::fprintf(stderr, "export failed\n");
        return 1;
    }
    say("export (DataInfo.XML, attachments, zip)", t.elapsed());
    QByteArray document;
    exporter.WriteDataInfo(iid, &document, &error);
    std::printf("package: %lld bytes (DataInfo.XML %lld bytes)\n",
                static_cast<long long>(QFileInfo(exporter.ExportedFile()).size()),
                static_cast<long long>(document.size()));

    // Tables and the attachment folder are both emptied, so the import has to bring back every row
    // and file for the snapshot to match.
    ClearUserTables();
    QDir(AttachDirPath()).removeRecursively();
    TRegistrationPackage importer;
    // The open and the store are timed separately by restarting the same timer.
    t.start();
    if (!importer.OpenPackage(exporter.ExportedFile())) {
        std::fprintf(stderr, "opening the package failed\n");
        return 1;
    }
    const qint64 open = t.elapsed();
    t.start();
    // An empty argument is passed, and any result other than Imported ends the run with exit code
    // 1.
    if (importer.ImportPackage({}) != TRegistrationPackage::ImportResult::Imported) {
        std::fprintf(stderr, "import failed\n");
        return 1;
    }
    const qint64 import = t.elapsed();
    say("import: open (unzip, read DataInfo.XML)", open);
    say("import: store (one transaction, files)", import);
    say("import in all", open + import);
    if (Fixture::Snapshot(iid) != before) {
        std::fprintf(stderr, "the imported registration differs from the exported one\n");
        return 1;
    }

    // The same rows as one insert statement each, run by the mariadb client.
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    if (client.isEmpty()) {
        std::fprintf(stderr, "mariadb client not found\n");
        return 1;
    }
    const QString sqlFile = out.filePath(QStringLiteral("rows.sql"));
    {
        // The file lives in its own block, so it is closed and its data written before the client
        // reads it.
        QFile f(sqlFile);
        f.open(QIODevice::WriteOnly);
        f.write(Fixture::Sql(rows));
    }
    // Emptied again so the client's inserts do not meet the imported rows.
    ClearUserTables();
    QProcess mariadb;
    mariadb.setStandardInputFile(sqlFile);
    t.start();
    // --no-defaults keeps the client from reading option files. It connects as root to database
    // whp on the local port in use.
    mariadb.start(client, {QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"),
                           QStringLiteral("-P%1").arg(DatabasePort()), QStringLiteral("-uroot"),
                           QStringLiteral("whp")});
    // No timeout: the run waits however long the client takes.
    mariadb.waitForFinished(-1);
    const qint64 plain = t.elapsed();
    if (mariadb.exitCode() != 0) {
        std::fprintf(stderr, "mariadb: %s\n", mariadb.readAllStandardError().constData());
        return 1;
    }
    say("mariadb client, same rows, one insert each", plain);
    std::printf("(rows inserted by the client: %d)\n", rowCount(iid));
    // Leaves the tables empty at the end.
    ClearUserTables();
    return 0;
}
