// Attached files: the folder, stored names, the attachments dialog and the
// removal of a registration's files.
#include "AttachForm.h"
#include "Attachments.h"
#include "DataModule.h"
#include "TestSupport.h"
#include "TextViewer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

// Each private slot is one QtTest case against DMOD's database. It checks effects in three places:
// the files in AttachDirPath(), the tb_attachment rows read back through rows(), and the message
// boxes recorded in m_messages.
class TestAttachments : public DatabaseTest
{
    Q_OBJECT
private slots:
    void storedNames();
    void folderThatCannotBeMade();
    void uploadListsCopiesAndRecords();
    void uploadThatFailsRecordsNothing();
    void saveCopyOut();
    void openWithRegisteredApplicationOrAsText();
    void deleteOneAttachment();
    void deleteAttachmentsOfARegistration();
    void fileTypeIcons();

private:
    void setUpCase() override;
    QString writeFile(const QString &name, const QByteArray &content);
    QStringList rows(const QString &iid);
    QStringList storedFiles() const;
    std::unique_ptr<Tsel_attach_Form> openDialog(const QString &kind = QStringLiteral("01"),
                                                 const QString &subKey = QStringLiteral("01"));

    // Holds the XDG folders that setUpCase points the environment at, so desktop registrations
    // written by a case stay inside this temporary folder.
    QTemporaryDir m_xdg;
    // Source files written by writeFile and targets for saving copies out; it is kept apart from
    // the attachment folder so storedFiles() counts only stored copies.
    QTemporaryDir m_files;
};

// For each of the three variables, it makes a subfolder named after it (for example
// m_xdg/XDG_DATA_HOME) with an applications folder inside, then points the variable there.
void TestAttachments::setUpCase()
{
    // The user's own registrations come from folders of the test's own (the system's
    // folders stay: they also hold the database of file types).
    for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
        const QString dir = m_xdg.filePath(QLatin1String(var));
        QDir().mkpath(dir + QStringLiteral("/applications"));
        // Set in the process environment, so OpenCommandFor, called later in the same process,
        // reads the test's lists.
        qputenv(var, dir.toLocal8Bit());
    }
}

// Truncate lets a case rewrite a name with new content (copy.dwg becomes "mine"); the file closes
// when f goes out of scope, so the content is on disk once the path is returned.
QString TestAttachments::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_files.filePath(name);
    QFile f(path);
    // An unwritable file aborts the whole run rather than failing one case.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write a test file");
    f.write(content);
    return path;
}

// Each row becomes "fieldType|SCX_ID|OFileName|NFIleName", ordered by stored name, so section('|',
// 3) yields the stored name and a filter on "01|01|" keeps rows whose first two fields are 01.
QStringList TestAttachments::rows(const QString &iid)
{
    QStringList out;
    QSqlQuery q = DMOD->Select(QStringLiteral("select fieldType, SCX_ID, OFileName, NFIleName from tb_attachment "
                                              "where iid = ? order by NFIleName"),
                               {iid});
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                   .join(QLatin1Char('|'));
    return out;
}

QStringList TestAttachments::storedFiles() const
{
    // Only plain files, sorted by name; a folder that does not exist gives an empty list.
    return QDir(AttachDirPath()).entryList(QDir::Files, QDir::Name);
}

std::unique_ptr<Tsel_attach_Form> TestAttachments::openDialog(const QString &kind, const QString &subKey)
{
    // Every dialog opens registration R1 with the licence caption as title; kind and subKey
    // default to "01".
    auto dialog = std::make_unique<Tsel_attach_Form>();
    dialog->LoadAttachments(QStringLiteral("附营业执照复印件"), QStringLiteral("R1"), kind, subKey);
    return dialog;
}

void TestAttachments::storedNames()
{
    // A stored name starts with eleven digits and a dot.
    const QRegularExpression stamp(QStringLiteral("^\\d{11}\\."));
    const QString a = NewAttachName(QStringLiteral("/x/执照.final.PDF"));
    const QString b = NewAttachName(QStringLiteral("/x/执照.final.PDF"));
    QVERIFY2(stamp.match(a).hasMatch(), qPrintable(a));
    QVERIFY(a.endsWith(QStringLiteral(".PDF")));
    // Two names made from the same path still differ.
    QVERIFY(a != b);
    const QString bare = NewAttachName(QStringLiteral("README"));
    // A name without an extension gets eleven digits plus a bare dot: 12 characters.
    QCOMPARE(bare.size(), 12);
    QVERIFY(bare.endsWith(QLatin1Char('.')));
}

void TestAttachments::folderThatCannotBeMade()
{
    QFile blocker(AttachDirPath());
    // A plain file at the folder's path stops the folder from being made, so AttachDir() returns
    // empty and shows one error box.
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QVERIFY(AttachDir().isEmpty());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("附件目录出错，目录不存在！")});

    auto dialog = openDialog();
    dialog->pathBox()->setText(writeFile(QStringLiteral("a.txt"), "x"));
    dialog->Upload();
    // With no folder, an upload writes no row.
    QVERIFY(rows(QStringLiteral("R1")).isEmpty());

    QFile::remove(AttachDirPath());
    // Once the blocking file is gone, AttachDir() makes the folder and returns its path.
    QCOMPARE(AttachDir(), AttachDirPath());
    QVERIFY(QFileInfo(AttachDirPath()).isDir());
}

void TestAttachments::uploadListsCopiesAndRecords()
{
    // Three rows with no files behind them. Only the first matches R1 with kind 01 and subkey 01,
    // so the dialog lists just old.doc.
    AddAttachment(QStringLiteral("R1"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("old.doc"),
                  QStringLiteral("R1E01000000000.doc"));
    AddAttachment(QStringLiteral("R1"), QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("other.doc"),
                  QStringLiteral("R1E01000000001.doc"));
    AddAttachment(QStringLiteral("R2"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("r2.doc"),
                  QStringLiteral("R2E01000000002.doc"));
    auto dialog = openDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("附营业执照复印件"));
    QCOMPARE(dialog->fileList()->count(), 1);
    QCOMPARE(dialog->fileList()->item(0)->text(), QStringLiteral("old.doc"));

    auto *upload = dialog->findChild<QPushButton *>(QStringLiteral("upload_Btn"));
    // Upload is disabled while the path box is empty and enabled once it holds a path.
    QVERIFY(!upload->isEnabled());
    const QString licence = writeFile(QStringLiteral("营业执照.pdf"), "licence");
    for (int i = 0; i < 2; ++i) { // the same file twice: two copies, two rows
        dialog->pathBox()->setText(licence);
        QVERIFY(upload->isEnabled());
        dialog->Upload();
        QVERIFY(dialog->pathBox()->text().isEmpty());
    }
    dialog->pathBox()->setText(writeFile(QStringLiteral("Makefile"), "all:"));
    dialog->Upload();
    QCOMPARE(m_messages->texts(), QStringList(3, QStringLiteral("添加附件成功！")));
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("信息"));

    // Four entries in the list: old.doc plus three uploads.
    QCOMPARE(dialog->fileList()->count(), 4);
    QCOMPARE(dialog->fileList()->item(1)->text(), QStringLiteral("营业执照.pdf"));
    QCOMPARE(dialog->fileList()->item(2)->text(), QStringLiteral("营业执照.pdf"));
    const QStringList stored = storedFiles();
    // Only three files are stored, because old.doc's row points at a file that was never written.
    QCOMPARE(stored.size(), 3);
    const QStringList recorded = rows(QStringLiteral("R1")).filter(QStringLiteral("01|01|"));
    QCOMPARE(recorded.size(), 4);
    for (const QString &name : stored) {
        // Each stored name is the record id, "E", eleven digits, a dot and the source's extension,
        // if any.
        QVERIFY2(QRegularExpression(QStringLiteral("^R1E\\d{11}\\.(pdf)?$")).match(name).hasMatch(), qPrintable(name));
        // Each stored copy is recorded in exactly one row.
        QVERIFY(recorded.filter(QLatin1Char('|') + name).size() == 1);
    }
    QCOMPARE(stored.filter(QRegularExpression(QStringLiteral("\\.$"))).size(), 1);
    QFile copy(AttachDirPath() + QLatin1Char('/') + stored.filter(QStringLiteral(".pdf")).first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The stored copy holds the source's bytes.
    QCOMPARE(copy.readAll(), QByteArray("licence"));

    // Reopened, the dialog lists what the database holds.
    auto again = openDialog();
    QCOMPARE(again->fileList()->count(), 4);
}

void TestAttachments::uploadThatFailsRecordsNothing()
{
    auto dialog = openDialog();
    // A file that vanished after it was chosen.
    dialog->pathBox()->setText(m_files.filePath(QStringLiteral("gone.pdf")));
    // The source path does not exist, so the copy fails; the failure is shown with a critical
    // icon.
    dialog->Upload();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("添加附件失败！")});
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Critical);

    // The row cannot be written: the copy is not kept either.
    m_messages->clear();
    // With the table renamed away, the row insert fails. The table is renamed back before any
    // check, so a failing check does not leave it missing for rows() or later cases.
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_attachment to tb_attachment_off")));
    dialog->pathBox()->setText(writeFile(QStringLiteral("a.pdf"), "a"));
    dialog->Upload();
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_attachment_off to tb_attachment")));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("添加附件失败！")});
    QVERIFY(rows(QStringLiteral("R1")).isEmpty());
    // The copy made before the insert failed is not left in the folder.
    QVERIFY(storedFiles().isEmpty());
    QCOMPARE(dialog->fileList()->count(), 0);
}

// Answers the next file dialog with `path` (empty: cancels it).
static void answerFileDialog(const QString &path)
{
    // A zero timer fires inside the event loop that the modal file dialog runs. The answer must
    // therefore be queued before the call that opens the dialog.
    QTimer::singleShot(0, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("保存附件"));
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
}

void TestAttachments::saveCopyOut()
{
    auto dialog = openDialog();
    dialog->pathBox()->setText(writeFile(QStringLiteral("plan.dwg"), "plan"));
    dialog->Upload();
    // A row must be selected for SaveSelectedAs; the upload's success box is cleared so only the
    // save's messages are compared.
    dialog->fileList()->setCurrentRow(0);
    m_messages->clear();

    const QString target = m_files.filePath(QStringLiteral("copy.dwg"));
    answerFileDialog(target);
    dialog->SaveSelectedAs();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("另存文件成功！")});
    QFile out(target);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("plan"));
    out.close();

    // An existing file: the user declines, the file stays as it was.
    writeFile(QStringLiteral("copy.dwg"), "mine");
    m_messages->clear();
    // The overwrite question is answered No, so the existing file keeps "mine".
    m_messages->answers = {QMessageBox::No};
    answerFileDialog(target);
    dialog->SaveSelectedAs();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("该文件存在，是否覆盖？")});
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("询问？"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("mine"));
    out.close();

    // Copying into a folder that is not there fails.
    m_messages->clear();
    // The chosen folder does not exist, so the copy fails.
    answerFileDialog(m_files.filePath(QStringLiteral("no/such/folder/copy.dwg")));
    dialog->SaveSelectedAs();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("另存文件失败！")});

    // The stored copy has disappeared.
    for (const QString &name : storedFiles())
        QFile::remove(AttachDirPath() + QLatin1Char('/') + name);
    m_messages->clear();
    // No file dialog answer is queued here: the missing stored copy is reported as a warning
    // without a file dialog.
    dialog->SaveSelectedAs();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("该附件未能找到！")});
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("警告"));
}

void TestAttachments::openWithRegisteredApplicationOrAsText()
{
    // An extension with no registered application gives an empty command.
    QVERIFY(OpenCommandFor(QStringLiteral(".zzq")).isEmpty());

    // A type without a registered application opens in the program's own viewer, GBK text included.
    auto dialog = openDialog();
    QStringEncoder gbk("GBK");
    // The content is encoded as GBK; the viewer must decode it back to the same text.
    dialog->pathBox()->setText(writeFile(QStringLiteral("说明.zzq"), QByteArray(gbk.encode(QStringLiteral("危险化学品")))));
    dialog->Upload();
    dialog->OpenItem(dialog->fileList()->item(0));
    auto *viewer = dialog->findChild<TTextViewer_Form *>();
    QVERIFY(viewer);
    QCOMPARE(viewer->text(), QStringLiteral("危险化学品"));
    // The viewer's title is the file's original name, not its stored name.
    QCOMPARE(viewer->windowTitle(), QStringLiteral("说明.zzq"));

    // A registered application is found through the desktop's lists and started for the file.
    const QString marker = m_files.filePath(QStringLiteral("opened"));
    const QString script = writeFile(QStringLiteral("viewer.sh"),
                                     QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString apps = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications/");
    QFile entry(apps + QStringLiteral("testviewer.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // A desktop entry in the test's data folder whose Exec line runs the script with %f.
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Viewer\nExec=%1 %f\n").arg(script).toUtf8());
    entry.close();
    QFile list(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The per-user default list makes that entry the handler for text/plain.
    list.write("[Default Applications]\ntext/plain=testviewer.desktop\n");
    list.close();
    QCOMPARE(OpenCommandFor(QStringLiteral(".txt")), script + QStringLiteral(" %f"));
    // The extension is accepted with or without its leading dot; a bare dot gives no command.
    QCOMPARE(OpenCommandFor(QStringLiteral("txt")), script + QStringLiteral(" %f"));
    QVERIFY(OpenCommandFor(QStringLiteral(".")).isEmpty());
    // A path with a space must reach the script as one argument, since the script writes only
    // "$1".
    QVERIFY(RunOpenCommand(OpenCommandFor(QStringLiteral(".txt")), QStringLiteral("/data/a b.txt")));
    // The application is started apart from the test, so the check retries until the marker file
    // has content.
    QTRY_VERIFY(QFileInfo(marker).size() > 0);
    QFile opened(marker);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(opened.readAll().trimmed(), QByteArray("/data/a b.txt"));
    QFile::remove(list.fileName());

    // The stored copy has disappeared.
    for (const QString &name : storedFiles())
        QFile::remove(AttachDirPath() + QLatin1Char('/') + name);
    m_messages->clear();
    // Opening an entry whose stored copy is gone shows the not-found message instead of a viewer.
    dialog->OpenItem(dialog->fileList()->item(0));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("该附件未能找到！")});
}

void TestAttachments::deleteOneAttachment()
{
    auto dialog = openDialog();
    for (const char *name : {"a.pdf", "b.pdf"}) {
        dialog->pathBox()->setText(writeFile(QLatin1String(name), name));
        dialog->Upload();
    }
    // A row whose stored file was never written, listed alongside the two uploads once the dialog
    // is reopened.
    AddAttachment(QStringLiteral("R1"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("lost.pdf"),
                  QStringLiteral("R1E01000000000.pdf"));
    dialog = openDialog();
    QCOMPARE(dialog->fileList()->count(), 3);
    m_messages->clear();

    dialog->fileList()->setCurrentRow(0); // a.pdf
    // Cancel at the confirmation leaves all three rows.
    m_messages->answers = {QMessageBox::Cancel};
    dialog->DeleteSelected();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("是否要删除？")});
    QCOMPARE(rows(QStringLiteral("R1")).size(), 3);

    // The stored name is read before deletion so the test can check the file is gone afterwards.
    const QString stored = rows(QStringLiteral("R1")).filter(QStringLiteral("a.pdf")).first().section('|', 3);
    dialog->fileList()->setCurrentRow(0);
    dialog->DeleteSelected();
    QCOMPARE(dialog->fileList()->count(), 2);
    QVERIFY(!QFile::exists(AttachDirPath() + QLatin1Char('/') + stored));
    // Deleting a.pdf removes both its row and its stored copy, leaving only b.pdf's file.
    QCOMPARE(storedFiles().size(), 1);

    // A row whose file has disappeared still goes.
    dialog->fileList()->setCurrentRow(1);
    // After a.pdf is removed, lost.pdf moves to row 1.
    QCOMPARE(dialog->fileList()->currentItem()->text(), QStringLiteral("lost.pdf"));
    dialog->DeleteSelected();
    QCOMPARE(rows(QStringLiteral("R1")).size(), 1);
    QVERIFY(rows(QStringLiteral("R1")).first().contains(QStringLiteral("b.pdf")));
}

void TestAttachments::deleteAttachmentsOfARegistration()
{
    // Three different kind and subkey pairs for R1, each with one upload, plus one upload for R2:
    // four stored files.
    const QList<QPair<QString, QString>> keys = {{QStringLiteral("01"), QStringLiteral("01")},
                                                 {QStringLiteral("06"), QStringLiteral("002")},
                                                 {QStringLiteral("09"), QStringLiteral("3")}};
    for (const auto &k : keys) {
        auto dialog = openDialog(k.first, k.second);
        dialog->pathBox()->setText(writeFile(QStringLiteral("f.pdf"), "f"));
        dialog->Upload();
    }
    auto other = std::make_unique<Tsel_attach_Form>();
    other->LoadAttachments(QString(), QStringLiteral("R2"), QStringLiteral("01"), QStringLiteral("01"));
    other->pathBox()->setText(writeFile(QStringLiteral("g.pdf"), "g"));
    other->Upload();
    QCOMPARE(storedFiles().size(), 4);

    // Removal by record id takes R1's rows and files of every kind; R2's row and its one file
    // stay.
    QVERIFY(DeleteAttachments(QStringLiteral("R1")));
    QVERIFY(rows(QStringLiteral("R1")).isEmpty());
    QCOMPARE(rows(QStringLiteral("R2")).size(), 1);
    QCOMPARE(storedFiles(), QStringList{rows(QStringLiteral("R2")).first().section('|', 3)});
}

void TestAttachments::fileTypeIcons()
{
    // Covers a name with no extension and an unregistered extension. The large icon must be at
    // most 48 pixels wide and the small one at most 16.
    for (const char *name : {"a.pdf", "b.docx", "c.txt", "README", "d.zzq"}) {
        QVERIFY2(!FileTypeIcon(QLatin1String(name), true).pixmap(48).isNull(), name);
        QVERIFY(FileTypeIcon(QLatin1String(name), true).actualSize(QSize(64, 64)).width() <= 48);
        QVERIFY(FileTypeIcon(QLatin1String(name), false).actualSize(QSize(64, 64)).width() <= 16);
    }
}

// Builds the application object that the dialogs need and runs every case of the class.
QTEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
