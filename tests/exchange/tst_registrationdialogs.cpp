// The export and import dialogs of registration packages.
#include "DataModule.h"
#include "ExportRegistrationDialog.h"
#include "ImportRegistrationDialog.h"
#include "RegionTree.h"
#include "RegistrationFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

static const char kName[] = "镕喆堃化工<有限>&'公司'\"A/B:C\\D\"";
static const char kPackage[] = "Tessaron_[镕喆堃化工有限&'公司'ABCD]";

// Drives the export and import dialogs through their widgets and actions, found by object name.
// Message boxes are caught by m_messages.
class TestRegistrationDialogs : public DatabaseTest
{
    Q_OBJECT
private slots:
    void exportFromTheRegionTree();
    void countyWorkRegionListsItsRegistrationsAtOnce();
    void importShowsTheHeaderAndAsksBeforeOverwriting();
    void aPackageThatCannotBeReadKeepsImportDisabled();

private:
    // Runs before each test; every test starts from the stored fixture registration of m_iid with
    // work year 2014.
    void setUp() override;
    QString exportedPackage();
    const QString m_iid = QStringLiteral("0612153045888");
};

// The texts of the top-level items of the dialog's "Tree" widget, which is where its progress
// lines are listed.
static QStringList lines(QWidget *dialog)
{
    QStringList out;
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("Tree"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Reads a QLineEdit by object name; the name must exist in the dialog or the call dereferences
// null.
static QString text(QWidget *dialog, const char *box)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(box))->text();
}

// Looks only at the direct children of node; returns null when no label matches.
static QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &label)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == label)
            return node->child(i);
    return nullptr;
}

void TestRegistrationDialogs::setUp()
{
    // The year must match the fixture's registration year (2014) for it to be listed and exported.
    DMOD->WorkYear = QStringLiteral("2014");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(m_iid, RegistrationFixture::Size()), &error),
             qPrintable(error));
}

void TestRegistrationDialogs::exportFromTheRegionTree()
{
    // With a province-level work region, the tree's single root is that province. Enterprises
    // appear only under a county, after expanding down to it.
    DMOD->WorkRegionCode = QStringLiteral("110000");
    QTemporaryDir out;
    TDJ_ExportDate_Form dialog;
    dialog.show();
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("query_Tree"));
    auto *exportAct = dialog.findChild<QAction *>(QStringLiteral("exportAct"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("北京市"));
    // Until an enterprise leaf is chosen, the name box shows a prompt and export stays disabled.
    QCOMPARE(text(&dialog, "ed_xzqh"), QStringLiteral("请选择企业节点"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lab_mc"))->text(), QStringLiteral("当前选择的企业名称"));
    QCOMPARE(text(&dialog, "ed_year"), QStringLiteral("2014"));
    QVERIFY(!exportAct->isEnabled());

    QTreeWidgetItem *city = child(root, QStringLiteral("(110100)市辖区"));
    QVERIFY(city);
    city->setExpanded(true);
    QTreeWidgetItem *county = child(city, QStringLiteral("(110101)东城区"));
    QVERIFY(county);
    county->setExpanded(true);
    QTreeWidgetItem *leaf = child(county, QString::fromUtf8(kName));
    QVERIFY(leaf);
    // Choosing the leaf puts the enterprise name in the box and enables export.
    tree->setCurrentItem(leaf);
    QCOMPARE(text(&dialog, "ed_xzqh"), QString::fromUtf8(kName));
    QCOMPARE(dialog.ChosenId(), m_iid);
    QVERIFY(exportAct->isEnabled());

    dialog.findChild<QLineEdit *>(QStringLiteral("E_Exp_path"))->setText(out.path());
    exportAct->trigger();
    // The success box names the package with a lowercase .zip, while the tree line and the file on
    // disk use .ZIP.
    QCOMPARE(m_messages->last(), QStringLiteral("数据文件 (  %1.zip  ) 导出成功！").arg(QString::fromUtf8(kPackage)));
    QCOMPARE(lines(&dialog).last(), QStringLiteral("导出企业数据%1.ZIP").arg(QString::fromUtf8(kPackage)));
    QCOMPARE(dialog.findChild<QProgressBar *>(QStringLiteral("ProgressStatus"))->value(), 100);
    QVERIFY(QFileInfo::exists(out.filePath(QString::fromUtf8(kPackage) + QStringLiteral(".ZIP"))));

    // Back on a region: nothing to export.
    tree->setCurrentItem(county);
    QCOMPARE(text(&dialog, "ed_xzqh"), QStringLiteral("请选择企业节点"));
    QVERIFY(!exportAct->isEnabled());
}

void TestRegistrationDialogs::countyWorkRegionListsItsRegistrationsAtOnce()
{
    // Beside the fixture's registration (status "1111111", a draft): a finished one
    // of the same county and year, and one of another year that is not listed.
    const QString insert = QStringLiteral("insert into tb_dj_00(iid, qymc, xzqh, reg_year, reg_status) values (?,?,?,?,?)");
    // R2's status has a leading blank (" 1"), unlike the fixture's "1111111". The listed numbers
    // show R2 as 1 and the fixture as 0.
    QVERIFY(DMOD->Exec(insert, {"R2", "完成企业", "110101", "2014", " 1"}));
    // R3 is of 2013, not the work year, so it must not be listed.
    QVERIFY(DMOD->Exec(insert, {"R3", "往年企业", "110101", "2013", "1"}));
    // With a county as work region the root is the county itself, and its registrations are
    // already its children without any expanding.
    DMOD->WorkRegionCode = QStringLiteral("110101");
    TDJ_ExportDate_Form dialog;
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("query_Tree"));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("东城区"));
    QCOMPARE(root->childCount(), 2);
    QMap<QString, int> status;
    for (int i = 0; i < root->childCount(); ++i) {
        const TStateNode *leaf = StateNode(root->child(i));
        QVERIFY(leaf);
        // Both leaves carry kind 0 and show their stored name as label; code holds the iid.
        QCOMPARE(int(leaf->kind), 0);
        QCOMPARE(root->child(i)->text(0), leaf->name);
        status[leaf->code] = leaf->number;
    }
    QCOMPARE(status, (QMap<QString, int>{{m_iid, 0}, {QStringLiteral("R2"), 1}}));
}

QString TestRegistrationDialogs::exportedPackage()
{
    // Static, so the exported zip outlives this call and stays for the whole run; an empty string
    // means the export failed.
    static QTemporaryDir out;
    TRegistrationPackage p;
    return p.ExportPackage(m_iid, out.path()) ? p.ExportedFile() : QString();
}

void TestRegistrationDialogs::importShowsTheHeaderAndAsksBeforeOverwriting()
{
    const QString zip = exportedPackage();
    QVERIFY(!zip.isEmpty());
    // Importing into empty tables means the first run asks only for confirmation.
    ClearUserTables();

    TDJ_ImportDate_Form dialog;
    auto *impAct = dialog.findChild<QAction *>(QStringLiteral("impAct"));
    auto *closeAct = dialog.findChild<QAction *>(QStringLiteral("close_Act"));
    // Import stays disabled until a package has been opened and read.
    QVERIFY(!impAct->isEnabled());
    dialog.OpenPackage(zip);
    QCOMPARE(text(&dialog, "ed_year"), QStringLiteral("2014"));
    QCOMPARE(text(&dialog, "ed_UNIT"), QString::fromUtf8(kName));
    QCOMPARE(text(&dialog, "ed_xzqh"), QStringLiteral("110101"));
    QCOMPARE(text(&dialog, "E_zzjg"), QStringLiteral("12345678-9"));
    // The send date written by the export is the day it ran, so it reads as today.
    QCOMPARE(text(&dialog, "E_Date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(impAct->isEnabled());

    m_messages->clear();
    impAct->trigger();
    // Only the confirmation box appears; no overwrite question, since the database was empty.
    QCOMPARE(m_messages->texts(), QStringList({"请确认是否需要导入？"}));
    QCOMPARE(lines(&dialog).first(), QStringLiteral("加载数据文件...OK!"));
    QCOMPARE(lines(&dialog).last(), QStringLiteral("导入数据完成...OK"));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_05_cp"), m_iid), 4);

    // Again: the overwrite question, asked while the dialog cannot be closed; Cancel keeps everything.
    bool runningWhenAsked = false;
    // The overwrite question tries to close the dialog while the import is running and records its
    // state at that moment. Cancel is the answer; every other box gets Yes.
    m_messages->respond = [&](const TShare::Box &box) {
        if (box.text == QStringLiteral("本地数据库中已经有该企业数据，是否覆盖！")) {
            dialog.reject();
            runningWhenAsked = dialog.IsRunning() && !closeAct->isEnabled() && !impAct->isEnabled()
                               && box.icon == QMessageBox::Warning;
            return QMessageBox::Cancel;
        }
        return QMessageBox::Yes;
    };
    dialog.show();
    impAct->trigger();
    // Clears the responder so later boxes in this process fall back to the default handling.
    m_messages->respond = {};
    QVERIFY(runningWhenAsked);
    // The dialog is still visible, so the reject attempted during the run was not carried out.
    QVERIFY(dialog.isVisible());
    QCOMPARE(lines(&dialog).last(), QStringLiteral("完成放弃本次导入！"));
    QVERIFY(lines(&dialog).contains(QStringLiteral("[%1] 已经存在，继续导入将会覆盖！").arg(QString::fromUtf8(kName))));
    // After a cancelled run the progress bar is hidden again, and both actions are back on.
    QVERIFY(dialog.findChild<QProgressBar *>(QStringLiteral("ProgressStatus"))->isHidden());
    QVERIFY(impAct->isEnabled() && closeAct->isEnabled());
}

void TestRegistrationDialogs::aPackageThatCannotBeReadKeepsImportDisabled()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("broken.zip")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a zip at all");
    f.close();
    TDJ_ImportDate_Form dialog;
    dialog.OpenPackage(f.fileName());
    // The path box shows the file in native separators even though reading it failed.
    QCOMPARE(text(&dialog, "E_imp_path"), QDir::toNativeSeparators(f.fileName()));
    QCOMPARE(text(&dialog, "ed_xzqh"), QString());
    // The first listed line is the unpacking failure, and no header values are filled.
    QVERIFY(lines(&dialog).value(0).startsWith(QStringLiteral("解压数据文件失败：")));
    QVERIFY(!dialog.findChild<QAction *>(QStringLiteral("impAct"))->isEnabled());
}

QTEST_MAIN(TestRegistrationDialogs)
#include "tst_registrationdialogs.moc"
