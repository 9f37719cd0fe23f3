// Registration packages: the document written, the round trip through a zip on
// disk, overwriting, the new-id rule, and packages that must be refused whole.
#include "AttachmentImport.h"
#include "Attachments.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "RegistrationPackage.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace TestSupport;
namespace Fixture = RegistrationFixture;
using Kind = TRegistrationPackage::LineKind;

namespace {

// Collects the message lines of one package run.
struct Lines {
    // texts and kinds are appended together by the sink, so the same index in each describes one
    // line.
    QStringList texts;
    QList<Kind> kinds;
    void attach(TRegistrationPackage &p)
    {
        p.setLineSink([this](const QString &t, Kind k) {
            texts << t;
            kinds << k;
        });
    }
    // value() gives an empty string when no line has come.
    QString last() const { return texts.value(texts.size() - 1); }
    // Substring match, for messages whose full text includes server or path details.
    bool any(const QString &part) const
    {
        for (const QString &t : texts)
            if (t.contains(part))
                return true;
        return false;
    }
};

// A zip with exactly these entries (names as given, however unsafe).
void makeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    // The old file is removed first, so nothing of an earlier zip at this path survives.
    QFile::remove(path);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(za);
    for (const auto &e : entries) {
        // A name ending in '/' becomes a folder entry with no content.
        if (e.first.endsWith('/')) {
            // ZIP_FL_ENC_RAW stores the name bytes as given, so unsafe names such as "../" reach
            // the archive unchanged.
            QVERIFY(zip_dir_add(za, e.first.constData(), ZIP_FL_ENC_RAW) >= 0);
            continue;
        }
        // libzip is given a malloc'd copy and frees it itself (the last argument, 1). The extra
        // byte keeps the allocation non-empty for a zero-length entry.
        char *copy = static_cast<char *>(malloc(size_t(e.second.size()) + 1));
        memcpy(copy, e.second.constData(), size_t(e.second.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(e.second.size()), 1);
        QVERIFY(zip_file_add(za, e.first.constData(), src, ZIP_FL_ENC_RAW) >= 0);
    }
    // The archive is written only when it is closed; 0 is success.
    QCOMPARE(zip_close(za), 0);
}

// Names and contents of a zip's entries.
QMap<QString, QByteArray> readZip(const QString &path)
{
    // A zip that cannot be opened gives an empty map.
    QMap<QString, QByteArray> out;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        // Empty entries, folders included, skip opening and keep an empty array.
        if (st.size) {
            zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        out.insert(QString::fromUtf8(st.name), data);
    }
    // Closes the archive without writing anything back.
    zip_discard(za);
    return out;
}

QByteArray gbk(const QString &text)
{
    QStringEncoder e("GBK");
    return e.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder d("GBK");
    return d.decode(bytes);
}

// The column values of the package's row elements written in the XML.
QString element(const QString &name, const QString &value)
{
    // An empty value is written as a self-closing element, the way the export writes empty values.
    return value.isEmpty() ? QStringLiteral("<%1/>").arg(name) : QStringLiteral("<%1>%2</%1>").arg(name, value);
}

QByteArray document(const QString &header, const QString &data)
{
    return gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root><header>%1</header><data>%2</data></root>")
                   .arg(header, data));
}

// The elements and their order are those of the exported header, spelling included. Only iid,
// organization code and year vary.
QString header(const QString &iid, const QString &org = QStringLiteral("ORG-1"),
               const QString &year = QStringLiteral("2014"))
{
    return element(QStringLiteral("vesion"), QStringLiteral("1.1")) + element(QStringLiteral("exchUuid"), iid)
           + element(QStringLiteral("sengTime"), QStringLiteral("2014-05-06"))
           + element(QStringLiteral("registYear"), year) + element(QStringLiteral("registUnitCode"), org)
           + element(QStringLiteral("registUnit"), QStringLiteral("企业")) + element(QStringLiteral("xzqh"), QStringLiteral("110101"))
           + element(QStringLiteral("registCode"), QStringLiteral("RC"));
}

} // namespace

class TestRegistrationPackage : public DatabaseTest
{
    Q_OBJECT
private slots:
    void roundTripThroughAZipOnDisk();
    void documentLayout();
    void exportChecksAndReplacesAnOldPackageWhole();
    void overwriteAsksAndReplacesTheWholeRegistration();
    void packageOfAnotherEnterpriseGetsANewId();
    void failedImportLeavesTheOldRegistrationIntact_data();
    void failedImportLeavesTheOldRegistrationIntact();
    void refusedPackages_data();
    void refusedPackages();
    void readingIsLenientWhereTheFormatAllows();
    void onlyFilesThatARowNamesComeIn();
    void aFileAnotherRegistrationNamesIsNeverReplaced();
    void rowsOfOneTableGoInTogether();
    void valuesKeepTheirKindOnTheWayIn();
    void manyLinesAndAMultiPieceDocumentRoundTrip();
    void workCutShortIsFinishedOrUndoneAtTheNextStart();
    void stagedCopiesLeftBehindGoAtTheNextStart();

private:
    QString exportPackage(const QString &iid, Lines *lines = nullptr);
    TRegistrationPackage::ImportResult importPackage(const QString &zip, bool overwrite, Lines *lines,
                                                     QString *id = nullptr);
    void storeFixture(const QString &iid, const QString &org = QStringLiteral("12345678-9"));
    // Each test gets a fresh output folder, so packages and leftovers of one test never reach the
    // next.
    void setUp() override { m_outDir = std::make_unique<QTemporaryDir>(); }

    std::unique_ptr<QTemporaryDir> m_outDir;
};

void TestRegistrationPackage::storeFixture(const QString &iid, const QString &org)
{
    QString error;
    QVERIFY2(Fixture::Store(Fixture::Rows(iid, Fixture::Size(), org), &error), qPrintable(error));
}

QString TestRegistrationPackage::exportPackage(const QString &iid, Lines *lines)
{
    TRegistrationPackage p;
    // A local collector when none is given, so every run has a line sink.
    Lines own;
    (lines ? lines : &own)->attach(p);
    return p.ExportPackage(iid, m_outDir->path()) ? p.ExportedFile() : QString();
}

// lines is used without a check and must not be null.
TRegistrationPackage::ImportResult TestRegistrationPackage::importPackage(const QString &zip, bool overwrite,
                                                                          Lines *lines, QString *id)
{
    TRegistrationPackage p;
    lines->attach(p);
    p.OpenPackage(zip);
    // The callback answers the overwrite question with the fixed flag, whatever registration it is
    // asked about.
    const auto result = p.ImportPackage([overwrite](const QString &) { return overwrite; });
    if (id)
        *id = p.ImportedId();
    return result;
}

void TestRegistrationPackage::roundTripThroughAZipOnDisk()
{
    const QString iid = QStringLiteral("0612153045123456");
    storeFixture(iid);
    const auto before = Fixture::Snapshot(iid, true);
    const auto files = Fixture::AttachedFiles();
    // Every table of the snapshot holds rows, so the round trip covers them all.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
    QCOMPARE(files.size(), 2);

    const QString zip = exportPackage(iid);
    QVERIFY(QFileInfo(zip).isFile());
    QCOMPARE(QFileInfo(zip).fileName(), QStringLiteral("Tessaron_[镕喆堃化工有限&'公司'ABCD].ZIP"));

    // Into an empty database and an empty attachment folder.
    ClearUserTables();
    // The attachment folder is removed too, so the import must create it.
    QDir(AttachDirPath()).removeRecursively();
    TRegistrationPackage p;
    Lines lines;
    lines.attach(p);
    QVERIFY(p.OpenPackage(zip));
    QCOMPARE(p.Header().exchUuid, iid);
    QCOMPARE(p.Header().registUnit, QStringLiteral("镕喆堃化工<有限>&'公司'\"A/B:C\\D\""));
    QCOMPARE(p.Header().registYear, QStringLiteral("2014"));
    QCOMPARE(p.Header().registUnitCode, QStringLiteral("12345678-9"));
    QCOMPARE(p.Header().xzqh, QStringLiteral("110101"));
    QCOMPARE(p.Header().sendTime, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // An empty callback is passed; the cleared database holds no registration to ask about.
    QCOMPARE(p.ImportPackage({}), TRegistrationPackage::ImportResult::Imported);
    QCOMPARE(p.ImportedId(), iid);
    QCOMPARE(lines.last(), QStringLiteral("导入数据完成...OK"));
    QVERIFY(lines.texts.contains(QStringLiteral("导入[登记申请表]完成！")));
    // Attachments are reported by their original file name, markup characters included.
    QVERIFY(lines.texts.contains(QStringLiteral("导入[附件:附件<1>&'说明'.pdf]完成！")));
    QVERIFY(!lines.kinds.contains(Kind::Fail));
    QVERIFY(!lines.kinds.contains(Kind::Warn));

    const auto after = Fixture::Snapshot(iid);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(Fixture::AttachedFiles(), files);
}

void TestRegistrationPackage::documentLayout()
{
    const QString iid = QStringLiteral("L1");
    const QString memo = QStringLiteral("first <line> & more\nsecond line");
    // Only a few columns are filled, so the empty-value forms of the others show in the document.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid,qymc,reg_year,zzjgdm,reg_code,xzqh) values(?,?,?,?,?,?)"),
                       {iid, QStringLiteral("A/B:C"), QStringLiteral("2014"), QStringLiteral("ORG"),
                        QStringLiteral("RC-1"), QStringLiteral("110101")}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_02(iid,JGMC,HBZD) values(?,?,?)"),
                       {iid, QStringLiteral("a<b&c"), memo}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05(iid,scxhx) values(?,'001')"), {iid}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp(iid,scxhx,xh,CN) values(?,'001',1,0.5)"), {iid}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06(iid,hx,scnl) values(?,1,0.5)"), {iid}));
    // The zf rows are inserted as 2 then 1; the document must list them as 1 then 2.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06_zf(iid,hx,zf_hx) values(?,1,'2'),(?,1,'1')"), {iid, iid}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06_fx(iid,hx,fx_hx) values(?,1,'1')"), {iid}));
    // Sub-rows of table seven without its row are not written.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_07_tz(iid,XH) values(?,1)"), {iid}));

    TRegistrationPackage p;
    QByteArray bytes;
    QString error;
    // Writes the document to memory without zipping, so its bytes can be checked directly.
    QVERIFY2(p.WriteDataInfo(iid, &bytes, &error), qPrintable(error));
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>"));
    const QString text = fromGbk(bytes);
    // The header holds two encrptCode elements, both empty.
    QCOMPARE(text.count(QStringLiteral("<encrptCode/>")), 2);
    QVERIFY(text.contains(QStringLiteral("<JGMC>a&lt;b&amp;c</JGMC>")));
    QVERIFY(text.contains(QStringLiteral("<HBZD>first &lt;line&gt; &amp; more\nsecond line</HBZD>")));
    QVERIFY(text.contains(QStringLiteral("<JG_RS>0</JG_RS>")));  // empty whole number
    QVERIFY(text.contains(QStringLiteral("<CN>.5</CN>")));       // short form
    QVERIFY(text.contains(QStringLiteral("<Cl_1>0</Cl_1>")));    // empty short number
    QVERIFY(text.contains(QStringLiteral("<scnl>0.5</scnl>")));  // read as stored
    QVERIFY(text.contains(QStringLiteral("<sj_syl/>")));         // empty, read as stored
    // Each row element carries its table's display name as the TabName attribute.
    QVERIFY(text.contains(QStringLiteral("<tb_dj_00 TabName=\"登记申请表\">")));

    // Structure: header in order, then the rows with their sub-rows after their columns.
    QXmlStreamReader r(text);
    QVERIFY(r.readNextStartElement());
    QCOMPARE(r.name().toString(), QStringLiteral("root"));
    QVERIFY(r.readNextStartElement());
    QCOMPARE(r.name().toString(), QStringLiteral("header"));
    QStringList headerNames;
    // Reads each header child's name and skips its content, leaving the reader at </header>.
    while (r.readNextStartElement()) {
        headerNames << r.name().toString();
        r.skipCurrentElement();
    }
    QCOMPARE(headerNames.join(QLatin1Char(',')),
             QStringLiteral("vesion,compressCode,encrptCode,exchUuid,dataType,packageName,description,sengTime,"
                            "receivers,encrptCode,registYear,registUnitCode,registUnit,xzqh,registCode"));
    QVERIFY(r.readNextStartElement());
    QCOMPARE(r.name().toString(), QStringLiteral("data"));
    QStringList top, sheet;
    // Lists the data section's top-level elements and descends only into tb_dj_06. For a zf
    // sub-row, its zf_hx value is appended to the element name.
    while (r.readNextStartElement()) {
        top << r.name().toString();
        if (r.name() != QLatin1String("tb_dj_06")) {
            r.skipCurrentElement();
            continue;
        }
        while (r.readNextStartElement()) {
            QString name = r.name().toString();
            if (name == QLatin1String("tb_dj_06_zf")) {
                while (r.readNextStartElement()) {
                    if (r.name() == QLatin1String("zf_hx"))
                        name += QLatin1Char('=') + r.readElementText();
                    else
                        r.skipCurrentElement();
                }
            } else {
                r.skipCurrentElement();
            }
            sheet << name;
        }
    }
    QVERIFY(!r.hasError());
    // Tables without rows for this iid do not appear at all.
    QCOMPARE(top, QStringList({"tb_dj_00", "tb_dj_02", "tb_dj_05", "tb_dj_06"}));
    // tb_dj_06 writes 41 column elements, iid first, followed by its three sub-rows.
    QCOMPARE(sheet.size(), 41 + 3);
    QCOMPARE(sheet.first(), QStringLiteral("iid"));
    // Sub-rows come after every column, zf sorted by zf_hx, then fx.
    QCOMPARE(sheet.mid(41), QStringList({"tb_dj_06_zf=1", "tb_dj_06_zf=2", "tb_dj_06_fx"}));
    QVERIFY(!text.contains(QStringLiteral("tb_dj_07")));
}

void TestRegistrationPackage::exportChecksAndReplacesAnOldPackageWhole()
{
    // The row has no region code, yet the region check below still passes.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid,qymc,reg_year,zzjgdm) values('E1','A/B:C','2014','O')")));

    TRegistrationPackage p;
    Lines lines;
    lines.attach(p);
    // The region check runs before the folder check, and the export stops at the first failure.
    QVERIFY(!p.ExportPackage(QStringLiteral("E1"), m_outDir->filePath(QStringLiteral("missing"))));
    QCOMPARE(lines.texts, QStringList({"行政区划检查通过...OK!", "导出数据目录不存在...Faild!"}));
    lines.texts.clear();
    // An unknown iid fails at once with a single line.
    QVERIFY(!p.ExportPackage(QStringLiteral("nope"), m_outDir->path()));
    QCOMPARE(lines.texts, QStringList({"登记数据[nope]不存在...Faild!"}));

    // An old package of the same name is replaced, not added to.
    const QString zip = m_outDir->filePath(QStringLiteral("Tessaron_[ABC].ZIP"));
    // An old zip of the same name holding an unrelated entry.
    makeZip(zip, {{"old.txt", "old"}});
    lines.texts.clear();
    QVERIFY(p.ExportPackage(QStringLiteral("E1"), m_outDir->path()));
    QCOMPARE(p.ExportedFile(), zip);
    QCOMPARE(lines.texts, QStringList({"行政区划检查通过...OK!", "检查导出数据目录存在...OK!", "准备数据备份目录...OK!",
                                       "导出企业数据Tessaron_[ABC].ZIP"}));
    const auto entries = readZip(zip);
    // Only the new entries are present, so the old archive was replaced rather than added to.
    QCOMPARE(entries.keys(), QStringList({"Attr/", "DataInfo.XML"}));
    // Nothing is left behind in the work folder or beside the package.
    QVERIFY(!QFileInfo::exists(TRegistrationPackage::WorkFolder() + QStringLiteral("/Tessaron_[ABC]")));
    QCOMPARE(QDir(m_outDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Tessaron_[ABC].ZIP"}));

    // A document beyond what an import takes is refused, and the old package stays.
    const QByteArray exported = entries.value(QStringLiteral("DataInfo.XML"));
    // A limit of 200 bytes makes the export refuse its own document, as an import of that size
    // would be refused.
    p.limits.maxTotalBytes = 200;
    lines.texts.clear();
    QVERIFY(!p.ExportPackage(QStringLiteral("E1"), m_outDir->path()));
    QVERIFY2(lines.last().startsWith(QStringLiteral("写入数据文件失败：数据文件超过")), qPrintable(lines.last()));
    // The failed export leaves the earlier package byte for byte.
    QCOMPARE(readZip(zip).value(QStringLiteral("DataInfo.XML")), exported);
    QVERIFY(!QFileInfo::exists(TRegistrationPackage::WorkFolder() + QStringLiteral("/Tessaron_[ABC]")));
    QCOMPARE(QDir(m_outDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Tessaron_[ABC].ZIP"}));
}

void TestRegistrationPackage::overwriteAsksAndReplacesTheWholeRegistration()
{
    const QString iid = QStringLiteral("0612153045999");
    storeFixture(iid);
    const auto original = Fixture::Snapshot(iid, true);
    const auto originalFiles = Fixture::AttachedFiles();
    const QString zip = exportPackage(iid);

    // Adds, on top of the stored registration, a product row, an attachment row and its (empty)
    // file; none of them are in the package.
    auto changeLocally = [&] {
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp(iid,scxhx,xh,cp_name) values(?,'001',99,'extra')"),
                           {iid}));
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_attachment(iid,fieldType,SCX_ID,OFileName,NFIleName) "
                                          "values(?,'01','01','x.txt',?)"),
                           {iid, iid + QStringLiteral("E0101010101.txt")}));
        QFile f(AttachDirPath() + QLatin1Char('/') + iid + QStringLiteral("E0101010101.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    changeLocally();
    const auto changed = Fixture::Snapshot(iid);

    Lines cancelled;
    // Declining the question leaves the locally changed registration exactly as it was.
    QCOMPARE(importPackage(zip, false, &cancelled), TRegistrationPackage::ImportResult::Cancelled);
    QVERIFY(cancelled.texts.contains(QStringLiteral("[镕喆堃化工<有限>&'公司'\"A/B:C\\D\"] 已经存在，继续导入将会覆盖！")));
    QCOMPARE(cancelled.last(), QStringLiteral("完成放弃本次导入！"));
    QCOMPARE(Fixture::Snapshot(iid), changed);

    Lines replaced;
    // Accepting replaces everything: the extra product row is gone, and each table matches the
    // exported one.
    QCOMPARE(importPackage(zip, true, &replaced), TRegistrationPackage::ImportResult::Imported);
    QCOMPARE(replaced.last(), QStringLiteral("导入数据完成...OK"));
    const auto after = Fixture::Snapshot(iid);
    for (auto it = original.cbegin(); it != original.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // The local-only file went with its row; the package's files are in place.
    QCOMPARE(Fixture::AttachedFiles(), originalFiles);
}

void TestRegistrationPackage::packageOfAnotherEnterpriseGetsANewId()
{
    const QString iid = QStringLiteral("0612153045777");
    storeFixture(iid);
    const QString zip = exportPackage(iid);
    // Changing the local organization code means the package, still carrying 12345678-9, no longer
    // matches this registration.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_00 set zzjgdm='OTHER-1' where iid=?"), {iid}));
    // The package's files carry the names of the local registration's files,
    // which it must never replace; without them here the names are free.
    QVERIFY(DeleteAttachments(iid));
    const auto local = Fixture::Snapshot(iid);

    Lines lines;
    QString newId;
    QCOMPARE(importPackage(zip, false, &lines, &newId), TRegistrationPackage::ImportResult::Imported);
    // The import chose a fresh id, and the local registration keeps its own.
    QVERIFY(newId != iid && !newId.isEmpty());
    QCOMPARE(Fixture::Snapshot(iid), local);
    // The new registration carries the package's organization code, and all its product rows.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00 where iid=? and zzjgdm='12345678-9'"), {newId}), 1);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_05_cp where iid=?"), {newId}),
             Number(QStringLiteral("select count(*) from tb_dj_05_cp where iid=?"), {iid}));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_attachment where iid=?"), {newId}), 2);
}

void TestRegistrationPackage::failedImportLeavesTheOldRegistrationIntact_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("server refuses a row half-way") << "trigger";
    QTest::newRow("value that is no number") << "number";
    // Rows go to the server in batches while the document is read: those already sent go back too.
    QTest::newRow("refused after many rows were sent") << "late";
    QTest::newRow("text longer than its column") << "length";
    QTest::newRow("attachment name with a folder") << "attachment";
    // 6,000 GBK characters are 12,000 bytes, over the 10,000 bytes the forms allow.
    QTest::newRow("text longer than its column in bytes") << "bytes";
    // Opening reads the header only; a fault further down is found by the import.
    QTest::newRow("malformed past the header") << "malformed";
}

void TestRegistrationPackage::failedImportLeavesTheOldRegistrationIntact()
{
    QFETCH(QString, fault);
    const QString iid = QStringLiteral("0612153045555");
    storeFixture(iid);
    const auto before = Fixture::Snapshot(iid);
    const auto files = Fixture::AttachedFiles();
    QString zip = exportPackage(iid);

    // The destructor drops the trigger on every way out of the test, failed checks included, so it
    // cannot reach the next data row.
    struct DropTrigger {
        ~DropTrigger() { QSqlQuery(DMOD->db()).exec(QStringLiteral("drop trigger if exists tst_refuse_sheet")); }
    } dropTrigger;
    if (fault == QLatin1String("trigger")) {
        // Rows before the chemical sheets go in; the first sheet is refused.
        QSqlQuery q(DMOD->db());
        // A trigger that raises an error with this message on every insert into tb_dj_06.
        QVERIFY2(q.exec(QStringLiteral("create trigger tst_refuse_sheet before insert on tb_dj_06 for each row "
                                       "signal sqlstate '45000' set message_text = 'sheet refused'")),
                 qPrintable(q.lastError().text()));
    } else {
        QString row;
        // scnl holds "12a", which is no number.
        if (fault == QLatin1String("number"))
            row = QStringLiteral("<tb_dj_06 TabName=\"s\"><hx>1</hx><scnl>12a</scnl></tb_dj_06>");
        else if (fault == QLatin1String("late")) {
            // 1200 valid sheets, each with a zf sub-row, then a sheet whose hx and scnl are not
            // numbers. The failure comes after many batches have been sent.
            for (int i = 1; i <= 1200; ++i)
                row += QStringLiteral("<tb_dj_06 TabName=\"s\"><hx>%1</hx><tb_dj_06_zf><hx>%1</hx><xh>1</xh></tb_dj_06_zf>"
                                      "</tb_dj_06>").arg(i);
            row += QStringLiteral("<tb_dj_06 TabName=\"s\"><hx>x</hx><scnl>12a</scnl></tb_dj_06>");
        }
        else if (fault == QLatin1String("length"))
            row = QStringLiteral("<tb_dj_00 TabName=\"t\"><xzqh>1101011</xzqh></tb_dj_00>");
        else if (fault == QLatin1String("malformed"))
            row = QStringLiteral("<tb_dj_06 TabName=\"s\"><hx>1</hx></tb_dj_07>");
        else if (fault == QLatin1String("bytes"))
            row = QStringLiteral("<tb_dj_02 TabName=\"t\"><HBZD>%1</HBZD></tb_dj_02>").arg(QString(6000, QChar(0x4E2D)));
        else
            row = QStringLiteral("<tb_attachment><NFIleName>../x.txt</NFIleName></tb_attachment>");
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("DataInfo.XML")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A tb_dj_01 row goes first, so something has already been written when the fault is met.
        f.write(document(header(iid, QStringLiteral("12345678-9")),
                         QStringLiteral("<tb_dj_01 TabName=\"o\"><gszch>x</gszch></tb_dj_01>") + row));
        f.close();
        zip = m_outDir->filePath(QStringLiteral("bad.zip"));
        QString error;
        QVERIFY(ZipFolder(dir.path(), zip, &error));
    }

    Lines lines;
    // Overwrite is allowed, so only the failure keeps the old registration in place.
    QCOMPARE(importPackage(zip, true, &lines), TRegistrationPackage::ImportResult::Failed);
    QCOMPARE(lines.last(), QStringLiteral("导入数据失败！"));
    QCOMPARE(lines.kinds.last(), Kind::Fail);
    if (fault == QLatin1String("trigger"))
        QVERIFY2(lines.any(QStringLiteral("sheet refused")), qPrintable(lines.texts.join('\n')));
    if (fault == QLatin1String("bytes"))
        QVERIFY2(lines.any(QStringLiteral("tb_dj_02.HBZD的内容超过10000个字节")), qPrintable(lines.texts.join('\n')));
    if (fault == QLatin1String("malformed"))
        QVERIFY2(lines.any(QStringLiteral("文件格式不正确！DataInfo.XML 第2行")), qPrintable(lines.texts.join('\n')));
    // The stored registration and its files are exactly as before, whichever fault stopped the
    // import.
    QCOMPARE(Fixture::Snapshot(iid), before);
    QCOMPARE(Fixture::AttachedFiles(), files);
}

void TestRegistrationPackage::refusedPackages_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("parent steps") << QByteArray("Attr/../../evil.txt") << QByteArray("x") << "不安全的路径";
    QTest::newRow("absolute path") << QByteArray("/tmp/solvanter-evil.txt") << QByteArray("x") << "不安全的路径";
    // 3<<20 is 3 MiB, over the 2 MiB limit set in refusedPackages.
    QTest::newRow("absurd size") << QByteArray("Attr/big.bin") << QByteArray(3 << 20, '\0') << "过大";
    QTest::newRow("document too large") << QByteArray("DataInfo.XML") << QByteArray(3 << 20, ' ') << "过大";
    QTest::newRow("malformed document") << QByteArray("DataInfo.XML")
                                        << gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>"
                                                              "<root><header><exchUuid>R1</header></root>"))
                                        << "文件格式不正确！DataInfo.XML 第1行";
    QTest::newRow("bytes that are no GBK") << QByteArray("DataInfo.XML")
                                           << QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><root>\x81\x20</root>")
                                           << "文件格式不正确！DataInfo.XML 内容不是有效的GBK编码文本";
    // An external entity would read a local file into a value; the document type is refused whole.
    QTest::newRow("document type") << QByteArray("DataInfo.XML")
                                   << gbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
                                                         "<!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                                                         "<root><header><exchUuid>R1</exchUuid><registYear>2014</registYear>"
                                                         "<registUnitCode>O</registUnitCode></header><data>"
                                                         "<tb_dj_00 TabName=\"t\"><qymc>&x;</qymc></tb_dj_00></data></root>"))
                                   << "文件格式不正确！DataInfo.XML 第2行：含有文档类型声明（DOCTYPE）";
    QTest::newRow("empty header") << QByteArray("DataInfo.XML")
                                  << document(QString(), QStringLiteral("<tb_dj_00 TabName=\"t\"><iid>1</iid></tb_dj_00>"))
                                  << "文件格式不正确！";
    // A zip with only an attachment and no document.
    QTest::newRow("no document") << QByteArray("Attr/a.txt") << QByteArray("a") << "导入失败数据文件不存在！";
}

void TestRegistrationPackage::refusedPackages()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The target is removed first, so finding it afterwards can only mean the package wrote it.
    QFile::remove(QStringLiteral("/tmp/solvanter-evil.txt"));
    const QString zip = m_outDir->filePath(QStringLiteral("refused.zip"));
    QList<QPair<QByteArray, QByteArray>> entries;
    // Adds a valid document unless the row itself is the document or tests its absence.
    if (name != "DataInfo.XML" && !message.contains(QStringLiteral("不存在")))
        entries << qMakePair(QByteArray("DataInfo.XML"), document(header(QStringLiteral("R1")), QString()));
    entries << qMakePair(name, content);
    makeZip(zip, entries);

    TRegistrationPackage p;
    // 2 MiB, below the 3 MiB entries of the size rows.
    p.limits.maxTotalBytes = 2 << 20;
    Lines lines;
    lines.attach(p);
    QVERIFY(!p.OpenPackage(zip));
    // Opening stops at the first problem and reports one failure line.
    QCOMPARE(lines.texts.size(), 1);
    QVERIFY2(lines.last().startsWith(message) || lines.last().contains(message), qPrintable(lines.last()));
    QCOMPARE(lines.kinds.last(), Kind::Fail);
    // A refused package leaves the header empty rather than half read.
    QVERIFY(p.Header().exchUuid.isEmpty() && p.Header().registUnitCode.isEmpty());
    // No entry landed outside the unpack folder: not in /tmp, the work folder or the home folder.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/solvanter-evil.txt")));
    QVERIFY(!QFileInfo::exists(TRegistrationPackage::WorkFolder() + QStringLiteral("/evil.txt")));
    QVERIFY(!QFileInfo::exists(folder().path() + QStringLiteral("evil.txt")));

    // Nothing can be imported from it.
    lines.texts.clear();
    // An import after a failed open reports the load failure first, and writes no rows.
    QCOMPARE(p.ImportPackage([](const QString &) { return true; }), TRegistrationPackage::ImportResult::Failed);
    QCOMPARE(lines.texts.first(), QStringLiteral("加载数据文件...Faild!"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), 0);
}

void TestRegistrationPackage::readingIsLenientWhereTheFormatAllows()
{
    // Element names in any case, an unknown column, a stray element with a TabName,
    // an iid child that says something else, short number forms and an empty element.
    const QString data = QStringLiteral(
        "<TB_DJ_00 TabName=\"登记申请表\"><IID>other</IID><qymc>企业 'a' \\b</qymc><reg_year>2014</reg_year>"
        "<zzjgdm>ORG-1</zzjgdm><no_such_column>x</no_such_column></TB_DJ_00>"
        "<tb_dj_05 TabName=\"线\"><scxhx>001</scxhx>"
        "<tb_dj_05_fs><iid>1</iid><scxhx>001</scxhx><xh>1</xh><fsqx>河</fsqx><fsl>.5</fsl></tb_dj_05_fs>"
        "<TB_DJ_05_FS><scxhx>001</scxhx><xh>2</xh><fsqx/><fsl>1E-3</fsl></TB_DJ_05_FS></tb_dj_05>"
        "<note TabName=\"说明\"><text>not a table</text></note>"
        "<tb_attachment><OFileName>说明.pdf</OFileName><NFIleName>nE1.pdf</NFIleName></tb_attachment>");
    QTemporaryDir dir;
    // The attachment folder and the document are named in other cases than the export writes, and
    // both are still found.
    QDir(dir.path()).mkpath(QStringLiteral("ATTR"));
    QFile f(dir.filePath(QStringLiteral("datainfo.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(document(header(QStringLiteral("P1")), data));
    f.close();
    QFile a(dir.filePath(QStringLiteral("ATTR/nE1.pdf")));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("pdf");
    a.close();
    const QString zip = m_outDir->filePath(QStringLiteral("lenient.zip"));
    QString error;
    QVERIFY(ZipFolder(dir.path(), zip, &error));

    Lines lines;
    QCOMPARE(importPackage(zip, false, &lines), TRegistrationPackage::ImportResult::Imported);
    // An unknown column is skipped with a warning, and the rest of the row still goes in.
    QVERIFY(lines.texts.contains(QStringLiteral("本地数据表tb_dj_00中没有字段no_such_column，该字段未导入！")));
    // An element that is no table but carries a TabName is reported by that name.
    QVERIFY(lines.texts.contains(QStringLiteral("导入[说明]完成！")));
    QVERIFY(lines.texts.contains(QStringLiteral("导入[附件:说明.pdf]完成！")));
    QCOMPARE(lines.last(), QStringLiteral("导入数据完成...OK"));

    // Quotes and backslashes are stored as written.
    QCOMPARE(Stored(QStringLiteral("select qymc from tb_dj_00 where iid='P1'")), QStringLiteral("企业 'a' \\b"));
    QSqlQuery q = DMOD->Select(QStringLiteral("select iid, fsqx is null, fsl from tb_dj_05_fs order by xh"));
    QVERIFY(q.next());
    // The header's exchUuid sets the iid; the "other" and "1" written in iid elements are not
    // used.
    QCOMPARE(q.value(0).toString(), QStringLiteral("P1"));
    QCOMPARE(q.value(2).toDouble(), 0.5);
    QVERIFY(q.next());
    // fsqx is null gives 0: the empty element became an empty string, not NULL.
    QCOMPARE(q.value(1).toInt(), 0); // an empty element gives '' for a text column
    QCOMPARE(q.value(2).toDouble(), 0.001);
    // The upper-case and lower-case sub-row elements both go under one line.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_05 where iid='P1'")), 1);
    QCOMPARE(Fixture::AttachedFiles().value(QStringLiteral("nE1.pdf")), QByteArray("pdf"));
}

namespace {

// The files of the work folder (the unpack folders of imports), recursively.
QStringList workFiles()
{
    QStringList out;
    // Hidden files count too, so leftover staged copies are found.
    QDirIterator it(TRegistrationPackage::WorkFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// A package of registration iid with these rows in <data> and these Attr files.
void writePackage(const QString &zip, const QString &iid, const QString &data, const QMap<QString, QByteArray> &attr)
{
    // Attachment files go under "Attr/" with UTF-8 names; the document always comes first.
    QList<QPair<QByteArray, QByteArray>> entries{qMakePair(QByteArray("DataInfo.XML"), document(header(iid), data))};
    for (auto it = attr.cbegin(); it != attr.cend(); ++it)
        entries << qMakePair(QByteArray("Attr/") + it.key().toUtf8(), it.value());
    makeZip(zip, entries);
}

QString attachmentRow(const QString &stored)
{
    return QStringLiteral("<tb_attachment><fieldType>01</fieldType><SCX_ID>01</SCX_ID><OFileName>a.pdf</OFileName>"
                          "<NFIleName>%1</NFIleName></tb_attachment>").arg(stored);
}

} // namespace

void TestRegistrationPackage::onlyFilesThatARowNamesComeIn()
{
    storeFixture(QStringLiteral("0612153045111"));
    const auto filesBefore = Fixture::AttachedFiles();
    // A file name that registration A's rows use.
    const QString aFile = filesBefore.firstKey();

    // Registration B names one file of its own and carries two more: one under a
    // name registration A uses, one that nothing names.
    const QString zip = m_outDir->filePath(QStringLiteral("b.zip"));
    writePackage(zip, QStringLiteral("B1"),
                 QStringLiteral("<tb_dj_00 TabName=\"t\"><qymc>B</qymc></tb_dj_00>") + attachmentRow(QStringLiteral("B1E1.pdf")),
                 {{QStringLiteral("B1E1.pdf"), "b's own"}, {aFile, "replaced"}, {QStringLiteral("orphan.bin"), "stray"}});
    Lines lines;
    QCOMPARE(importPackage(zip, false, &lines), TRegistrationPackage::ImportResult::Imported);

    // Only the file B's row names is added. A's file keeps its content, and the orphan never
    // appears.
    auto expected = filesBefore;
    expected.insert(QStringLiteral("B1E1.pdf"), "b's own");
    QCOMPARE(Fixture::AttachedFiles(), expected);
    // The unpack folder is gone after the import.
    QCOMPARE(workFiles(), QStringList());
}

void TestRegistrationPackage::aFileAnotherRegistrationNamesIsNeverReplaced()
{
    storeFixture(QStringLiteral("0612153045222"));
    const auto filesBefore = Fixture::AttachedFiles();
    const QString aFile = filesBefore.firstKey();

    // B's row names A's stored file and the package carries a file of that name.
    const QString zip = m_outDir->filePath(QStringLiteral("b.zip"));
    // B's attachment row names A's file, and the package carries a file of that name.
    writePackage(zip, QStringLiteral("B2"),
                 QStringLiteral("<tb_dj_00 TabName=\"t\"><qymc>B</qymc></tb_dj_00>") + attachmentRow(aFile),
                 {{aFile, "replaced"}});
    Lines lines;
    // The whole import is refused: no B rows are written and A's file is unchanged.
    QCOMPARE(importPackage(zip, false, &lines), TRegistrationPackage::ImportResult::Failed);
    QVERIFY2(lines.any(QStringLiteral("已被本地其他记录使用")), qPrintable(lines.texts.join('\n')));
    QCOMPARE(lines.last(), QStringLiteral("导入数据失败！"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00 where iid='B2'")), 0);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_attachment where iid='B2'")), 0);
    QCOMPARE(Fixture::AttachedFiles(), filesBefore);
    QCOMPARE(workFiles(), QStringList());
}

void TestRegistrationPackage::rowsOfOneTableGoInTogether()
{
    // Forty chemical sheets, each with two components: the sheets and their
    // components are spread over the document, yet each table takes one statement.
    QString data = QStringLiteral("<tb_dj_00 TabName=\"t\"><qymc>B</qymc></tb_dj_00>");
    for (int i = 1; i <= 40; ++i) {
        // Line numbers are zero-padded to three digits (1 becomes "001").
        data += QStringLiteral("<tb_dj_06 TabName=\"s\"><hx>%1</hx>").arg(i, 3, 10, QLatin1Char('0'));
        for (int z = 1; z <= 2; ++z)
            data += QStringLiteral("<tb_dj_06_zf><hx>%1</hx><xh>%2</xh></tb_dj_06_zf>").arg(i, 3, 10, QLatin1Char('0')).arg(z);
        data += QStringLiteral("</tb_dj_06>");
    }
    const QString zip = m_outDir->filePath(QStringLiteral("sheets.zip"));
    writePackage(zip, QStringLiteral("B3"), data, {});
    // Reads the server's per-session count of INSERT statements, so only statements on this
    // connection are counted.
    auto inserts = [] {
        QSqlQuery q = DMOD->Select(QStringLiteral("show session status like 'Com_insert'"));
        return q.next() ? q.value(1).toInt() : -1;
    };
    const int before = inserts();
    Lines lines;
    QCOMPARE(importPackage(zip, false, &lines), TRegistrationPackage::ImportResult::Imported);
    // Three tables, the one statement that records the files to come, and the
    // record's version.
    QCOMPARE(inserts() - before, 5);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_06 where iid='B3'")), 40);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_06_zf where iid='B3'")), 80);
}

void TestRegistrationPackage::valuesKeepTheirKindOnTheWayIn()
{
    // Each value as the package writes it, and what its column must hold: whole
    // numbers round half away from zero, an empty number is NULL where the column
    // allows it and 0 where it does not, an empty text is '' and a missing one the
    // column's default, digits in a text column stay text, and the widest GBK text
    // a byte-counted column takes goes in whole.
    struct Case {
        QString xh, fsqx, fsl; // a null QString: no element at all
        int storedXh;
        QVariant storedFsqx, storedFsl; // invalid: NULL
    };
    // 400 characters of U+4E2D, two GBK bytes each: 800 bytes, the full width of fsqx.
    const QString widest(400, QChar(0x4E2D)); // 800 GBK bytes, the column's width
    // "2.5" is stored as 3 and "-2.5" as -3 (half away from zero). " 7 " is trimmed to 7, and an
    // empty xh is 0. An empty fsl is NULL, while "1E3" is 1000.
    const QList<Case> cases = {
        {QStringLiteral("2.5"), QStringLiteral(""), QStringLiteral(""), 3, QStringLiteral(""), QVariant()},
        {QStringLiteral(""), QStringLiteral("0012"), QStringLiteral("1E3"), 0, QStringLiteral("0012"), 1000.0},
        {QStringLiteral(" 7 "), QStringLiteral("a&lt;b&amp;'c'"), QStringLiteral("-0.125"), 7, QStringLiteral("a<b&'c'"), -0.125},
        {QStringLiteral("-2.5"), widest, QStringLiteral("12.5"), -3, widest, 12.5},
        {QStringLiteral("9"), QString(), QStringLiteral(".5"), 9, QVariant(), 0.5},
    };
    QString line = QStringLiteral("<tb_dj_05 TabName=\"l\"><scxhx>001</scxhx>");
    for (const Case &c : cases) {
        // An empty xh is written as <xh/>.
        line += QStringLiteral("<tb_dj_05_fs><scxhx>001</scxhx>") + element(QStringLiteral("xh"), c.xh);
        // A null fsqx writes no element at all, so the column's default applies.
        if (!c.fsqx.isNull())
            line += element(QStringLiteral("fsqx"), c.fsqx);
        line += element(QStringLiteral("fsl"), c.fsl) + QStringLiteral("</tb_dj_05_fs>");
    }
    line += QStringLiteral("</tb_dj_05>");
    // 5000 characters, 10000 GBK bytes, exactly the HBZD limit. One more character would fail as
    // in the bytes case.
    const QString widestBytes(5000, QChar(0x4E2D)); // 10,000 GBK bytes
    const QString zip = m_outDir->filePath(QStringLiteral("values.zip"));
    writePackage(zip, QStringLiteral("V1"),
                 QStringLiteral("<tb_dj_00 TabName=\"t\"><qymc>V</qymc></tb_dj_00><tb_dj_02 TabName=\"t\"><JG_RS/>"
                                "<HBZD>%1</HBZD></tb_dj_02>").arg(widestBytes) + line, {});
    Lines lines;
    QCOMPARE(importPackage(zip, false, &lines), TRegistrationPackage::ImportResult::Imported);

    QSqlQuery q = DMOD->Select(QStringLiteral("select xh, fsqx, fsl from tb_dj_05_fs where iid='V1' order by xh"));
    QList<Case> sorted = cases;
    // The query orders by stored xh, so the cases are compared in the order -3, 0, 3, 7, 9.
    std::sort(sorted.begin(), sorted.end(), [](const Case &a, const Case &b) { return a.storedXh < b.storedXh; });
    for (const Case &c : std::as_const(sorted)) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), c.storedXh);
        QCOMPARE(q.value(1).isNull(), !c.storedFsqx.isValid());
        if (c.storedFsqx.isValid())
            QCOMPARE(q.value(1).toString(), c.storedFsqx.toString());
        QCOMPARE(q.value(2).isNull(), !c.storedFsl.isValid());
        if (c.storedFsl.isValid())
            QCOMPARE(q.value(2).toDouble(), c.storedFsl.toDouble());
    }
    QVERIFY(!q.next());
    QCOMPARE(Stored(QStringLiteral("select HBZD from tb_dj_02 where iid='V1'")), widestBytes);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_02 where iid='V1' and JG_RS is null")), 1);
}

void TestRegistrationPackage::manyLinesAndAMultiPieceDocumentRoundTrip()
{
    // 300 production lines, keys written in mixed case with trailing blanks, each
    // with three products of Chinese names: a document of well over one read from
    // the zip (two-byte characters fall across the pieces' edges) and far more
    // lines than the export reads products for at once.
    auto lineKey = [](int l) { return (l % 2 ? QStringLiteral("l%1") : QStringLiteral("L%1 ")).arg(l, 4, 10, QLatin1Char('0')); };
    // Each name repeats 40 times, making the document several hundred KiB.
    auto product = [](int l, int n) { return QStringLiteral("产品名称%1之%2").arg(l).arg(n).repeated(40); };
    QString data = QStringLiteral("<tb_dj_00 TabName=\"t\"><qymc>多</qymc></tb_dj_00>");
    for (int l = 1; l <= 300; ++l) {
        // The line's own key is upper-cased and trimmed, while its products keep the mixed form.
        // Products must still be matched to their line.
        data += QStringLiteral("<tb_dj_05 TabName=\"l\"><scxhx>%1</scxhx>").arg(lineKey(l).toUpper().trimmed());
        for (int n = 1; n <= 3; ++n)
            data += QStringLiteral("<tb_dj_05_cp><scxhx>%1</scxhx><xh>%2</xh><cp_name>%3</cp_name></tb_dj_05_cp>")
                        .arg(lineKey(l)).arg(n).arg(product(l, n));
        data += QStringLiteral("</tb_dj_05>");
    }
    const QString zip = m_outDir->filePath(QStringLiteral("lines.zip"));
    writePackage(zip, QStringLiteral("M1"), data, {});
    // The document exceeds 512 KiB, more than two reads of 256 KiB.
    QVERIFY(document(header(QStringLiteral("M1")), data).size() > 2 * 256 * 1024);
    Lines lines;
    QCOMPARE(importPackage(zip, false, &lines), TRegistrationPackage::ImportResult::Imported);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_05 where iid='M1'")), 300);
    int intact = 0;
    QSqlQuery q = DMOD->Select(QStringLiteral("select scxhx, xh, cp_name from tb_dj_05_cp where iid='M1'"));
    while (q.next()) {
        // The line number is the stored key, trimmed, after its first letter: "L0002 " gives 2.
        const int l = q.value(0).toString().trimmed().mid(1).toInt();
        intact += q.value(2).toString() == product(l, q.value(1).toInt()) ? 1 : 0;
    }
    // 300 lines times three products, all stored under the right line with their names whole.
    QCOMPARE(intact, 900);

    // Out again: every line carries exactly its own three products, in order.
    TRegistrationPackage p;
    QByteArray bytes;
    QString error;
    QVERIFY2(p.WriteDataInfo(QStringLiteral("M1"), &bytes, &error), qPrintable(error));
    QXmlStreamReader r(fromGbk(bytes));
    int linesSeen = 0, wrong = 0;
    QString line;
    QList<int> order;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("tb_dj_05")) {
            ++linesSeen;
            order.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("scxhx")) {
            // Both the line's key and each product's key set line. A product's key precedes its
            // name, so line is current when the name is checked.
            line = r.readElementText().trimmed().toUpper();
        } else if (r.isStartElement() && r.name() == QLatin1String("cp_name")) {
            const QString name = r.readElementText();
            order << name.mid(4).section(QStringLiteral("之"), 1, 1).left(1).toInt();
            wrong += name.startsWith(QStringLiteral("产品名称%1之").arg(line.mid(1).toInt())) ? 0 : 1;
        } else if (r.isEndElement() && r.name() == QLatin1String("tb_dj_05")) {
            // Each line must end with its products 1, 2, 3 in that order.
            wrong += order == QList<int>{1, 2, 3} ? 0 : 1;
        }
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QCOMPARE(linesSeen, 300);
    QCOMPARE(wrong, 0);
}

void TestRegistrationPackage::workCutShortIsFinishedOrUndoneAtTheNextStart()
{
    // An import committed its rows and was killed before its files were moved:
    // its record names one staged copy to put in place and one replaced file to go.
    // Another import was killed before its commit: its staged copy has no record.
    // An export was killed while zipping: its temporary files lie beside the target.
    const QString store = AttachDir();
    auto write = [](const QString &path, const QByteArray &content) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The stored file, its staged replacement, a replaced file still on disk, and a staged copy of
    // an uncommitted import.
    write(store + QStringLiteral("/B4E1.pdf"), "old content");
    write(store + QStringLiteral("/.B4E1.pdf.incoming"), "new content");
    write(store + QStringLiteral("/B4E0.pdf"), "replaced, named by no row");
    write(store + QStringLiteral("/.C1E1.pdf.incoming"), "never committed");
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_attachment(iid,fieldType,SCX_ID,OFileName,NFIleName) "
                                      "values('B4','01','01','a.pdf','B4E1.pdf')")));
    // One pending batch: an 'M' entry names the staged copy to move into place, a 'D' entry the
    // replaced file to delete.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into attach_pending(batch,kind,name) values "
                                      "('b','C',''),('b','M','B4E1.pdf'),('b','D','B4E0.pdf')")));
    const QString zip = m_outDir->filePath(QStringLiteral("Tessaron_[x].ZIP"));
    // A file beside the target whose name does not match the temporary pattern must survive.
    write(zip + QStringLiteral(".old"), "unrelated");
    write(m_outDir->filePath(QStringLiteral(".Tessaron_[x].ZIP.Ab12Cd")), "partial");
    write(m_outDir->filePath(QStringLiteral(".Tessaron_[x].ZIP.Ab12Cd.x9Y8z7")), "libzip's partial");
    QVERIFY(QDir().mkpath(folder().path() + QStringLiteral("work")));
    // The list of exports in progress names the target zip, so temporaries named after it can be
    // found.
    write(folder().path() + QStringLiteral("work/exports.pending"), zip.toUtf8() + '\n');
    // And an import killed at any moment leaves its unpacked copy.
    QVERIFY(QDir().mkpath(TRegistrationPackage::WorkFolder() + QStringLiteral("/Tessaron_[x]/Attr")));
    write(TRegistrationPackage::WorkFolder() + QStringLiteral("/Tessaron_[x]/Attr/B4E1.pdf"), "unpacked");

    // One call handles all of it: pending moves and deletes, staged copies with no record, export
    // temporaries and unpack folders.
    TAttachmentImport::RecoverPending();

    const QMap<QString, QByteArray> expected{{QStringLiteral("B4E1.pdf"), "new content"}};
    QCOMPARE(Fixture::AttachedFiles(), expected);
    // Only the finished file is left; no hidden staged copies remain.
    QCOMPARE(QDir(store).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("B4E1.pdf")});
    QCOMPARE(Number(QStringLiteral("select count(*) from attach_pending")), 0);
    QCOMPARE(QDir(m_outDir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tessaron_[x].ZIP.old")});
    QVERIFY(!QFileInfo::exists(folder().path() + QStringLiteral("work/exports.pending")));
    QCOMPARE(workFiles(), QStringList());
}

void TestRegistrationPackage::stagedCopiesLeftBehindGoAtTheNextStart()
{
    const QString store = AttachDir();
    // The lock file that attachment imports take in the work folder.
    const QString lockFile = folder().path() + QStringLiteral("work/.attachments.lock");
    // Staged copies are hidden files whose names start with a dot.
    auto stagedCopies = [&store] { return QDir(store).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden); };

    // An import gave up its lock not knowing whether its transaction had
    // committed; it had not, so no record of its staged copy is left.
    QTemporaryDir from;
    QVERIFY(from.isValid());
    {
        QFile f(from.filePath(QStringLiteral("K1.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("staged");
    }
    {
        TAttachmentImport import(from.path());
        QString error;
        // The name must be accepted before staging.
        QVERIFY(import.named(QStringLiteral("K1.pdf"), &error));
        QVERIFY2(import.stage(&error), qPrintable(error));
        // Removing the pending rows leaves the staged copy with no record, as if the transaction
        // never committed.
        QVERIFY(DMOD->Exec(QStringLiteral("delete from attach_pending")));
        import.leaveForRecovery();
    }
    // The staged copy survives the import object, and its lock is released.
    QCOMPARE(stagedCopies(), QStringList{QStringLiteral(".K1.pdf.incoming")});
    QVERIFY(!QFileInfo::exists(lockFile));
    TAttachmentImport::RecoverPending();
    QCOMPARE(stagedCopies(), QStringList());

    // An import died holding the lock, after staging a copy and before its commit.
    {
        QFile f(store + QStringLiteral("/.K2.pdf.incoming"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("staged");
    }
    // The child takes the lock and leaves by _exit, which runs no destructors. The lock file stays
    // behind, held by a process that no longer exists.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(lockFile);
        _exit(lock.lock() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // The child did get the lock, so the file left behind is its lock.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFileInfo::exists(lockFile));
    // The lock's owner is gone, so recovery proceeds. It removes the staged copy and the lock file
    // itself.
    TAttachmentImport::RecoverPending();
    QCOMPARE(stagedCopies(), QStringList());
    QVERIFY(!QFileInfo::exists(lockFile));
}

QTEST_GUILESS_MAIN(TestRegistrationPackage)
#include "tst_registrationpackage.moc"
