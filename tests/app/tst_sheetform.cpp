// Numbered sheets: a production-line form reduced to its name and its products.
#include "Attachments.h"
#include "DataModule.h"
#include "SheetForm.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

using namespace TestSupport;

// One product row: a position number, then a line edit bound to the cp_name column of the strip's
// table.
class ProductStrip : public TRowStrip
{
public:
    explicit ProductStrip(QWidget *parent) : TRowStrip(parent)
    {
        addNumberColumn(QStringLiteral("序号"), 40);
        name = new QLineEdit(this);
        addColumn(name, QStringLiteral("产品名称"), 200);
        fields().text(QStringLiteral("cp_name"), name);
        addDataBox(name);
    }
    QLineEdit *name;
};

// A sheet form over tb_dj_05, where one iid holds several sheets, each keyed by its scxhx number.
// Each sheet's products live in tb_dj_05_cp under the same iid and scxhx.
class LineForm : public TSheetForm
{
public:
    LineForm()
    {
        TFormOpening opening;
        opening.table = QStringLiteral("tb_dj_05");
        open(opening);
        // Sheet numbers are three digits wide, as the expected "001" and "003" show.
        setSheetKey(QStringLiteral("scxhx"), 3);
        auto *layout = new QVBoxLayout(this);
        // %1 becomes the number of sheets and %2 the 1-based position of the current one. For the
        // first of three sheets this gives 3 and 1. The four names become the object names of the
        // bar's buttons, which press() looks up.
        const SheetBar bar = makeSheetBar(QStringLiteral("共%1条生产线 ，当前第%2条生产线"),
                                          {QStringLiteral("btn_new"), QStringLiteral("btn_del"),
                                           QStringLiteral("btn_prior"), QStringLiteral("btn_next")});
        info = bar.heading;
        setDeleteQuestion(QStringLiteral("是否要删除该生产线？"));
        // Attachments are kept in tb_attachment under code "06", the code the tests pass to
        // AddAttachment.
        setSheetAttachments(QStringLiteral("tb_attachment"), QStringLiteral("06"));
        name = new QLineEdit(this);
        // The strip list creates each row through this factory, so every strip is a ProductStrip.
        products = new TStripList(QStringLiteral("tb_dj_05_cp"), [](QWidget *p) { return new ProductStrip(p); }, this);
        // xh is filled by the strip's position, blank strips included.
        products->setNumberColumn(QStringLiteral("xh"));
        // The lambda reads sheetNo() each time rows are written or loaded, so product rows follow
        // whichever sheet is current.
        products->setParentKey(QStringLiteral("scxhx"), [this] { return sheetNo(); });
        layout->addWidget(bar.widget);
        layout->addWidget(name);
        layout->addWidget(products);
        fields().text(QStringLiteral("scxmc"), name);
        finishSetup();
    }
    QLabel *info;
    QLineEdit *name;
    TStripList *products;
    // Counts noSheets calls, which happen when a record loads with no sheet at all.
    int locked = 0;

protected:
    // Listing tb_dj_05_cp makes deleting a sheet remove its product rows as well, as the delete
    // test checks.
    QStringList extraTables() const override { return {QStringLiteral("tb_dj_05_cp")}; }
    // Products are written under the record's iid; a false return makes the save fail.
    bool writeSubRows() override { return products->write(iid()); }
    // After a sheet loads, its products are read and at least one strip is kept for the user to
    // type into.
    void loadExtra(const QSqlRecord &) override
    {
        products->load(iid());
        products->ensureOneStrip();
    }
    // Only a sheet the user starts gets a blank strip; a sheet started after a delete has none.
    void sheetStarted(bool byUser) override
    {
        if (byUser)
            products->ensureOneStrip();
    }
    void noSheets() override { ++locked; }
};

class TestSheetForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newSheetsTakeTheSmallestFreeNumber();
    void saveKeepsOtherSheetsAndNumbersRowsByPosition();
    void pagingAsksForUnsavedChanges();
    void deleteTakesSubRowsAndAttachments();
    void deletingTheOnlySheetStartsANewOne();

private:
    void addLine(const QString &number, const QString &name);
    static QString stored(const QString &sql, const QVariantList &values = {});
    // The record key shared by every sheet the tests create.
    const QString m_iid = QStringLiteral("SHEET-IID");
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TDMOD> m_dmod;
    std::unique_ptr<MessageRecorder> m_messages;
};

// Runs before each test: a fresh program folder and connection, emptied user tables, and a
// recorder that captures message boxes and supplies their answers.
void TestSheetForm::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_dmod = Connect();
    ClearUserTables();
    m_messages = std::make_unique<MessageRecorder>();
}

// Tears down in the reverse order of creation, so the connection closes before its folder goes
// away.
void TestSheetForm::cleanup()
{
    m_messages.reset();
    m_dmod.reset();
    m_folder.reset();
}

QString TestSheetForm::stored(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = DMOD->Select(sql, values);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

void TestSheetForm::addLine(const QString &number, const QString &name)
{
    // Each line gets one product at position 1, named after the line with a suffix.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05(iid, scxhx, scxmc) values (?, ?, ?)"), {m_iid, number, name}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp(iid, scxhx, xh, cp_name) values (?, ?, 1, ?)"),
                       {m_iid, number, name + QStringLiteral("产品")}));
}

void TestSheetForm::newSheetsTakeTheSmallestFreeNumber()
{
    LineForm form;
    form.LoadRecord(m_iid);
    // With no sheets, no number is shown, noSheets runs once and no strip exists.
    QVERIFY(form.sheetNo().isEmpty());
    QCOMPARE(form.locked, 1);
    QCOMPARE(form.products->count(), 0);
    // A sheet started this way is numbered "001" and gets one blank strip.
    form.NewSheet();
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(form.products->count(), 1);

    // Sheets 001, 002 and 004 leave 003 free.
    for (const char *n : {"001", "002", "004"})
        addLine(QString::fromLatin1(n), QStringLiteral("线") + QString::fromLatin1(n));
    form.LoadRecord(m_iid);
    QCOMPARE(form.sheets(), QStringList({QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("004")}));
    // Loading the record shows its first sheet with its product.
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(form.info->text(), QStringLiteral("共3条生产线 ，当前第1条生产线"));
    QCOMPARE(form.name->text(), QStringLiteral("线001"));
    QCOMPARE(static_cast<ProductStrip *>(form.products->strips().first())->name->text(), QStringLiteral("线001产品"));
    form.NewSheet();
    // The smallest free number is 003, not 005, and the new sheet starts with empty fields.
    QCOMPARE(form.sheetNo(), QStringLiteral("003"));
    QVERIFY(form.name->text().isEmpty());
}

void TestSheetForm::saveKeepsOtherSheetsAndNumbersRowsByPosition()
{
    addLine(QStringLiteral("001"), QStringLiteral("甲线"));
    LineForm form;
    form.LoadRecord(m_iid);
    form.NewSheet();
    form.name->setText(QStringLiteral("乙线"));
    auto *first = static_cast<ProductStrip *>(form.products->strips().first());
    first->name->setText(QStringLiteral("烧碱"));
    // The strip added without a name sits at position 2, between the two named ones.
    form.products->addStrip();
    static_cast<ProductStrip *>(form.products->addStrip())->name->setText(QStringLiteral("氯气"));
    QVERIFY(form.SaveRecord(true));
    QCOMPARE(form.sheets(), QStringList({QStringLiteral("001"), QStringLiteral("002")}));
    // The blank strip between the two is counted; the first line's rows stay.
    QCOMPARE(stored(QStringLiteral("select group_concat(concat(scxhx, '/', xh, '/', cp_name) order by scxhx, xh) "
                                   "from tb_dj_05_cp where iid = ?"), {m_iid}),
             QStringLiteral("001/1/甲线产品,002/1/烧碱,002/3/氯气"));
    QCOMPARE(stored(QStringLiteral("select group_concat(concat(scxhx, scxmc) order by scxhx) from tb_dj_05")),
             QStringLiteral("001甲线,002乙线"));

    // Saving again rewrites only the sheet's own rows.
    form.name->setText(QStringLiteral("乙线改"));
    QVERIFY(form.SaveRecord(true));
    QCOMPARE(stored(QStringLiteral("select count(*) from tb_dj_05")), QStringLiteral("2"));
    QCOMPARE(stored(QStringLiteral("select scxmc from tb_dj_05 where scxhx = '002'")), QStringLiteral("乙线改"));
    // Three product rows: one for 001 and two for 002. The blank strip is not stored, and saving
    // again replaced 002's rows instead of adding more.
    QCOMPARE(stored(QStringLiteral("select count(*) from tb_dj_05_cp")), QStringLiteral("3"));
    form.LoadSheet(QStringLiteral("002"));
    // Both saved rows load, and no blank strip is added because rows exist.
    QCOMPARE(form.products->count(), 2);
    QCOMPARE(form.info->text(), QStringLiteral("共2条生产线 ，当前第2条生产线"));
}

// Paging goes through the sheet bar's buttons, as the user does.
static void press(LineForm &form, const char *button)
{
    // The button is found by the object name given in makeSheetBar.
    form.findChild<QPushButton *>(QLatin1String(button))->click();
}

void TestSheetForm::pagingAsksForUnsavedChanges()
{
    addLine(QStringLiteral("001"), QStringLiteral("甲线"));
    addLine(QStringLiteral("002"), QStringLiteral("乙线"));
    LineForm form;
    form.LoadRecord(m_iid);
    press(form, "btn_prior");
    // Paging back from the first sheet only shows a notice with its caption.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("已到最前面！")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
    form.name->setText(QStringLiteral("改"));
    press(form, "btn_next");
    // With an unsaved edit, paging is refused and the form stays on 001.
    QCOMPARE(m_messages->last(), QStringLiteral("数据没有保存，请先保存！"));
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    // Reloading 001 discards the edit, so paging works again and leaves nothing modified.
    form.LoadSheet(QStringLiteral("001"));
    press(form, "btn_next");
    QCOMPARE(form.sheetNo(), QStringLiteral("002"));
    QCOMPARE(form.name->text(), QStringLiteral("乙线"));
    QVERIFY(!form.Modified());
    m_messages->clear();
    press(form, "btn_next");
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("已到最后一页！")});
    // A new sheet is not in the list: "下一张" does nothing, "前一张" is at the front.
    m_messages->clear();
    press(form, "btn_new");
    press(form, "btn_next");
    // A new sheet is not in the list, so "next" shows no message at all.
    QVERIFY(m_messages->boxes.isEmpty());
    press(form, "btn_prior");
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("已到最前面！")});
}

void TestSheetForm::deleteTakesSubRowsAndAttachments()
{
    for (const char *n : {"001", "002", "003"})
        addLine(QString::fromLatin1(n), QString::fromLatin1(n));
    const QString dir = AttachDir();
    QVERIFY(!dir.isEmpty());
    for (const char *n : {"002", "003"}) {
        // The file name is the iid, "E" and the sheet number, for example SHEET-IIDE002.pdf.
        const QString file = QStringLiteral("%1E%2.pdf").arg(m_iid, QString::fromLatin1(n));
        QFile f(dir + QLatin1Char('/') + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pdf");
        f.close();
        QVERIFY(AddAttachment(m_iid, QStringLiteral("06"), QString::fromLatin1(n), QStringLiteral("流程图.pdf"), file));
    }
    LineForm form;
    form.LoadRecord(m_iid);
    form.LoadSheet(QStringLiteral("002"));

    // The recorder answers the confirmation with Cancel, so DeleteSheet returns false and all
    // three sheets remain.
    m_messages->answers = {QMessageBox::Cancel};
    QVERIFY(!form.DeleteSheet());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("是否要删除该生产线？")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("询问"));
    QCOMPARE(stored(QStringLiteral("select count(*) from tb_dj_05")), QStringLiteral("3"));

    m_messages->answers = {QMessageBox::Ok};
    // With Ok, sheet 002 loses its row, its products, its attachment record and its file; sheet
    // 003's are kept.
    QVERIFY(form.DeleteSheet());
    QCOMPARE(stored(QStringLiteral("select group_concat(scxhx order by scxhx) from tb_dj_05")), QStringLiteral("001,003"));
    QCOMPARE(stored(QStringLiteral("select group_concat(scxhx order by scxhx) from tb_dj_05_cp")), QStringLiteral("001,003"));
    QCOMPARE(stored(QStringLiteral("select group_concat(SCX_ID) from tb_attachment")), QStringLiteral("003"));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/%1E002.pdf").arg(m_iid)));
    QVERIFY(QFile::exists(dir + QStringLiteral("/%1E003.pdf").arg(m_iid)));
    // The last sheet of the list is shown.
    QCOMPARE(form.sheetNo(), QStringLiteral("003"));
    QCOMPARE(form.info->text(), QStringLiteral("共2条生产线 ，当前第2条生产线"));

    // A failing statement keeps every row: nothing is deleted.
    QSqlQuery trigger(DMOD->db());
    // The trigger makes every delete from tb_dj_05_cp fail with a signalled error.
    QVERIFY(trigger.exec(QStringLiteral("create trigger refuse_cp before delete on tb_dj_05_cp for each row "
                                        "signal sqlstate '45000' set message_text = 'refused'")));
    m_messages->answers = {QMessageBox::Ok};
    QVERIFY(!form.DeleteSheet());
    // The trigger is dropped before the checks, so a failing check cannot leave it in place for
    // later tests.
    trigger.exec(QStringLiteral("drop trigger refuse_cp"));
    QCOMPARE(stored(QStringLiteral("select group_concat(scxhx order by scxhx) from tb_dj_05")), QStringLiteral("001,003"));
    QCOMPARE(stored(QStringLiteral("select count(*) from tb_attachment")), QStringLiteral("1"));
    QCOMPARE(form.sheets().size(), 2);
}

void TestSheetForm::deletingTheOnlySheetStartsANewOne()
{
    LineForm form;
    form.LoadRecord(m_iid);
    // With no saved sheet, deleting only shows the unsaved-data message.
    form.DeleteSheet();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
    addLine(QStringLiteral("005"), QStringLiteral("唯一"));
    form.LoadRecord(m_iid);
    m_messages->answers = {QMessageBox::Ok};
    // Deleting the only sheet empties the list and starts sheet 001 without strips, because that
    // sheet was not started by the user.
    QVERIFY(form.DeleteSheet());
    QVERIFY(form.sheets().isEmpty());
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(form.products->count(), 0); // no blank strips after a delete
    QCOMPARE(stored(QStringLiteral("select count(*) from tb_dj_05")), QStringLiteral("0"));
}

QTEST_MAIN(TestSheetForm)
#include "tst_sheetform.moc"
