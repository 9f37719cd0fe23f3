// The report package dialogs and the backup dialog.
#include "Backup.h"
#include "BackupDialog.h"
#include "DataModule.h"
#include "RegionTree.h"
#include "RegistrationFixture.h"
#include "ReportFixture.h"
#include "ReportPackageDialogs.h"
#include "TestSupport.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

// Reads column 0 of each top-level item in the dialog's "Tree", the log the dialogs write their
// progress lines to.
QStringList lines(QWidget *dialog)
{
    QStringList out;
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("Tree"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Reads the text of the line edit with the given object name.
QString text(QWidget *dialog, const char *box)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(box))->text();
}

// Searches one level only: it returns the first direct child whose column-0 text equals the label,
// or nullptr.
QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &label)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == label)
            return node->child(i);
    return nullptr;
}

} // namespace

class TestDataDialogs : public DatabaseTest
{
    Q_OBJECT
private slots:
    void exportARegionThenImportIt();
    void countyInstallationExportsOneEnterprise();
    void backupAndARestoreThatAsksFirst();

private:
    // Sets the work year to 2014 and stores report R1, so the export dialogs have one enterprise
    // to offer.
    void setUp() override
    {
        DMOD->WorkYear = QStringLiteral("2014");
        QString error;
        QVERIFY2(ReportFixture::Store({ReportFixture::Report{QStringLiteral("R1")}}, &error), qPrintable(error));
    }
};

// With a province installation the tree has a single root for the whole country. Picking the
// province puts its name in ed_xzqh and its code in Selection().
void TestDataDialogs::exportARegionThenImportIt()
{
    DMOD->WorkRegionCode = QStringLiteral("110000");
    QTemporaryDir out;
    TExportDate_Form dialog;
    dialog.show();
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("query_Tree"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(text(&dialog, "ed_xzqh"), QStringLiteral("全国"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lab_mc"))->text(), QStringLiteral("当前选择的地区"));
    QTreeWidgetItem *province = child(root, QStringLiteral("(110000)北京市"));
    QVERIFY(province);
    tree->setCurrentItem(province);
    QCOMPARE(text(&dialog, "ed_xzqh"), QStringLiteral("北京市"));
    QCOMPARE(dialog.Selection().regionCode, QStringLiteral("110000"));

    dialog.findChild<QLineEdit *>(QStringLiteral("E_Exp_path"))->setText(out.path());
    // The export's result message names the package in lowercase .zip, while the file is checked
    // under the .ZIP name.
    dialog.findChild<QAction *>(QStringLiteral("exportAct"))->trigger();
    QCOMPARE(m_messages->last(), QStringLiteral("数据文件 (  危化释放与转移_[北京市].zip  ) 导出成功！"));
    QCOMPARE(lines(&dialog).last(), QStringLiteral("导出企业数据 共计：1 家"));
    const QString zip = out.filePath(QStringLiteral("危化释放与转移_[北京市].ZIP"));
    QVERIFY(QFileInfo::exists(zip));

    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_01 set tbr = 'changed'")));
    TimportData_Form import;
    import.show();
    auto *impAct = import.findChild<QAction *>(QStringLiteral("impAct"));
    // The import action stays disabled until OpenPackage has read a package and filled in its
    // region, year, count and date.
    QVERIFY(!impAct->isEnabled());
    import.OpenPackage(zip);
    QCOMPARE(text(&import, "ed_xzqh"), QStringLiteral("110000  北京市"));
    QCOMPARE(text(&import, "ed_year"), QStringLiteral("2014"));
    QCOMPARE(text(&import, "ed_count"), QStringLiteral("1"));
    QVERIFY(!text(&import, "E_Date").isEmpty());
    QVERIFY(impAct->isEnabled());

    // The queued answer No declines the confirmation, so nothing is imported and tbr keeps
    // "changed"; Yes then imports the package.
    m_messages->answers = {QMessageBox::No};
    impAct->trigger();
    QCOMPARE(m_messages->last(), QStringLiteral("请确认是否需要导入？"));
    QVERIFY(!import.Imported());
    QCOMPARE(Stored(QStringLiteral("select tbr from tb_ppr_01 where iid = 'R1'")), QStringLiteral("changed"));

    m_messages->answers = {QMessageBox::Yes};
    impAct->trigger();
    QVERIFY(import.Imported());
    QCOMPARE(lines(&import).last(), QStringLiteral("导入数据完成...OK"));
    QVERIFY(Stored(QStringLiteral("select tbr from tb_ppr_01 where iid = 'R1'")) != QStringLiteral("changed"));
}

void TestDataDialogs::countyInstallationExportsOneEnterprise()
{
    // With a county installation the root's one child is the enterprise R1. Picking it switches
    // the label, fills enterpriseIid, and names the package after the enterprise exactly as
    // stored, '&' and quotes included.
    DMOD->WorkRegionCode = QStringLiteral("110101");
    QTemporaryDir out;
    TExportDate_Form dialog;
    dialog.show();
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("query_Tree"));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->childCount(), 1);
    tree->setCurrentItem(root->child(0));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lab_mc"))->text(), QStringLiteral("当前选择的企业名称"));
    const TReportPackage::Selection s = dialog.Selection();
    QCOMPARE(s.enterpriseIid, QStringLiteral("R1"));
    QCOMPARE(s.regionCode, QStringLiteral("110101"));
    dialog.findChild<QLineEdit *>(QStringLiteral("E_Exp_path"))->setText(out.path());
    dialog.findChild<QAction *>(QStringLiteral("exportAct"))->trigger();
    QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("危化释放与转移_[镕喆堃化工有限&'公司'ABCD].ZIP"))));

    // Its county again: the whole county.
    tree->setCurrentItem(root);
    // Picking the root again clears enterpriseIid, so the export covers the whole county.
    QCOMPARE(dialog.Selection().enterpriseIid, QString());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lab_mc"))->text(), QStringLiteral("当前选择的地区"));
}

// exec_Btn writes BaseName(today).DBK and hides the progress bar afterwards. The restore button
// asks first: No leaves tb_dj_01 empty, and Yes brings its one row back.
void TestDataDialogs::backupAndARestoreThatAsksFirst()
{
    const QString iid = QStringLiteral("0612153045888");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(iid, {}), &error), qPrintable(error));
    QTemporaryDir out;
    Tbackup_Form dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("E_Exp_path"))->setText(out.path());
    dialog.findChild<QPushButton *>(QStringLiteral("exec_Btn"))->click();
    const QString name = TBackup::BaseName(QDate::currentDate());
    QCOMPARE(m_messages->last(), QStringLiteral("数据备份文件 (  %1.DBK  ) 成功！").arg(name));
    QVERIFY(dialog.findChild<QProgressBar *>(QStringLiteral("ProgressStatus"))->isHidden());

    QVERIFY(DMOD->Exec(QStringLiteral("delete from tb_dj_01")));
    dialog.SetRestoreFile(out.filePath(name + QStringLiteral(".DBK")));
    auto *restore = dialog.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"));
    m_messages->answers = {QMessageBox::No};
    restore->click();
    QCOMPARE(RowCount(QStringLiteral("tb_dj_01"), iid), 0);
    m_messages->answers = {QMessageBox::Yes};
    restore->click();
    QCOMPARE(m_messages->last(), QStringLiteral("数据文件 (  %1.DBK  ) 恢复成功！").arg(name));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_01"), iid), 1);

    // A file that does not exist ends with the failure message.
    dialog.SetRestoreFile(out.filePath(QStringLiteral("missing.DBK")));
    restore->click();
    QCOMPARE(m_messages->last(), QStringLiteral("恢复数据文件不存在，恢复失败！"));
}

QTEST_MAIN(TestDataDialogs)
#include "tst_datadialogs.moc"
