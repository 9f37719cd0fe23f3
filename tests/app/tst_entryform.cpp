// The entry-form framework, shown on a small form of its own: a header row in
// tb_dj_00 and a list of strips in tb_dj_03_sub.
#include "DataModule.h"
#include "EntryForm.h"
#include "TestSupport.h"

#include <QCheckBox>
#include "DateBox.h"
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace TestSupport;

// One row of the target list. It is laid out as the strip's number label, then the name box and
// then the distance box. The name is bound as text to TargetMC and the distance as a number to JL.
class TargetStrip : public TRowStrip
{
public:
    explicit TargetStrip(QWidget *parent) : TRowStrip(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(numberLabel());
        name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("ed_TargetMC"));
        distance = new QLineEdit(this);
        distance->setObjectName(QStringLiteral("ed_JL"));
        layout->addWidget(name);
        layout->addWidget(distance);
        // The widths of the bound boxes are taken from this table's schema: TargetMC limits the
        // name box to 200 Chinese characters, as textWidthsFollowTheSchema checks.
        fields().setTable(QStringLiteral("tb_dj_03_sub"));
        fields().text(QStringLiteral("TargetMC"), name);
        fields().number(QStringLiteral("JL"), distance);
    }
    // An empty result passes the row. A name of only spaces fails, and its message is what the
    // form's save shows.
    QString CheckRow() override
    {
        return name->text().trimmed().isEmpty() ? QStringLiteral("目标名称不能为空！") : QString();
    }
    QLineEdit *name;
    QLineEdit *distance;
};

// The registration's status string, as the registration workflow keeps it.
static const TStatusKeeper kRegistrationStatus{
    [](const QString &iid, int position) { return DMOD->MarkRegistrationTable(iid, position); },
    [](const QString &iid, const QString &character, int position) {
        return DMOD->SetRegistrationStatus(iid, character, position);
    }};

// Rows saved under this mixed-case name are found by queries on tb_dj_00 throughout these tests.
static TFormOpening testOpening()
{
    TFormOpening o;
    o.table = QStringLiteral("TB_dj_00");
    o.statusPosition = 1;
    // Marking after the write sets position 1 of reg_status: a full save leaves "1000000" and a
    // draft leaves "2000000".
    o.markMode = TMarkMode::AfterWrite;
    o.status = &kRegistrationStatus;
    // printGuard looks for this template as res/test_form.html under the program folder.
    o.printTemplate = QStringLiteral("test_form");
    return o;
}

class TestForm : public TEntryForm
{
public:
    TestForm()
    {
        open(testOpening());
        auto *layout = new QFormLayout(this);
        name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("ED_qymc"));
        year = new QLineEdit(this);
        year->setObjectName(QStringLiteral("ed_year"));
        produce = new QCheckBox(QStringLiteral("生产"), this);
        first = new QRadioButton(QStringLiteral("首次登记"), this);
        renewal = new QRadioButton(QStringLiteral("期满换证"), this);
        date = new TDateBox(this);
        // Nine cells, numbered from 1, as cell(1) to cell(9) below.
        code = new TCodeCells(QStringLiteral("ED_JGDM_"), 9, this);
        // Only the ninth cell is narrowed to digits or X in either case: codeCells shows B refused
        // there, while cell 1 accepts A. A stored lowercase x comes back as X.
        code->setAccept(9, [](QChar c) { return TCodeCells::Digit(c) || c.toUpper() == QLatin1Char('X'); });
        // The factory makes one TargetStrip for each row added or loaded.
        targets = new TStripList(QStringLiteral("tb_dj_03_sub"), [](QWidget *p) { return new TargetStrip(p); }, this);
        // Every written row gets FL set to S, which shows up as the middle field of "1:S:…" in
        // saveAndLoadRoundTrip.
        targets->setFixedColumns({{QStringLiteral("FL"), QStringLiteral("S")}});
        layout->addRow(QStringLiteral("企业名称"), name);
        layout->addRow(QStringLiteral("年度"), year);
        layout->addRow(produce);
        layout->addRow(first, renewal);
        layout->addRow(QStringLiteral("日期"), date);
        layout->addRow(QStringLiteral("代码"), code);
        layout->addRow(targets);

        // The stored name is trimmed of the spaces at both ends: saveAndLoadRoundTrip pads the
        // text with spaces and reads back the bare text.
        fields().text(QStringLiteral("qymc"), name, TFieldBinding::Always);
        fields().text(QStringLiteral("reg_year"), year);
        fields().flag(QStringLiteral("wxhxphd_sc"), produce);
        // The first radio button stores 0 and the renewal button stores 1. After ClearRecord
        // neither button is checked.
        fields().choice(QStringLiteral("djlx"), {{first, QStringLiteral("0")}, {renewal, QStringLiteral("1")}}, first);
        fields().date(QStringLiteral("tbDate"), date, TFieldBinding::WhenNotEmpty);
        // The code is written and loaded through these two functions rather than a widget binding,
        // so it is stored as the cells' joined text.
        fields().value(QStringLiteral("zzjgdm"), [this] { return code->text(); },
                       [this](const QString &v) { code->setText(v); }, TFieldBinding::WhenNotEmpty);
        // Getter only: each save writes DMOD's working copy of the status, which setUp resets
        // before every test.
        fields().value(QStringLiteral("reg_status"), [] { return DMOD->CurrentRegStatus; });
        finishSetup();
    }

    QLineEdit *name, *year;
    QCheckBox *produce;
    QRadioButton *first, *renewal;
    TDateBox *date;
    TCodeCells *code;
    TStripList *targets;
    // When set, the sub-row write runs a statement the server rejects, so the whole save must
    // fail.
    bool failSubRows = false;
    // Collects the template paths handed to print, in place of real printing.
    QStringList printed;

protected:
    // An empty text passes. fail marks the control with the errorLook property and a tooltip, and
    // returns the message. Once the name passes, the strips' own checks decide.
    QString runChecks() override
    {
        if (name->text().trimmed().isEmpty())
            return fail(name, QStringLiteral("企业名称不能为空！"));
        return targets->check();
    }
    QStringList extraTables() const override { return {}; }
    // A false result here makes the whole save fail. failedWriteKeepsEveryOldRow shows the header
    // row keeps its old name, so the header update is not kept either.
    bool writeSubRows() override
    {
        if (failSubRows) // a statement the server refuses, as a broken sub-table insert would be
            return DMOD->Exec(QStringLiteral("insert into tb_dj_03_sub(no_such_column) values (1)"));
        return targets->write(iid());
    }
    // Strips are reloaded by the record's iid after the header fields.
    void loadExtra(const QSqlRecord &) override { targets->load(iid()); }
    void print(const QString &path) override { printed << path; }
};

class TestEntryForm : public DatabaseTest
{
    Q_OBJECT
private slots:
    void saveAndLoadRoundTrip();
    void failingCheckMarksTheControlAndWritesNothing();
    void failedWriteKeepsEveryOldRow();
    void draftSaveMarksItsPosition();
    void modifiedFollowsEditsLoadsAndSaves();
    void keyboardFlow();
    void codeCells();
    void textWidthsFollowTheSchema();
    void printGuard();
    void emptyNumberTextStoresZero();
    void storedNumbersShowInFull_data();
    void storedNumbersShowInFull();

private:
    // Runs before each test so that status marks start from an all-zero string.
    void setUp() override { DMOD->CurrentRegStatus = QStringLiteral("0000000"); }
};

// Types text as a person would, one key event per character (Chinese included).
static void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void TestEntryForm::saveAndLoadRoundTrip()
{
    TestForm form;
    form.ClearRecord();
    // Quotes, a backslash and angle brackets must survive the write and the read unchanged.
    const QString tricky = QStringLiteral("镕铧 O'Brien \\ \"化工\" <&>");
    form.name->setText(QStringLiteral("  ") + tricky + QStringLiteral("  "));
    form.year->setText(QStringLiteral("2019"));
    form.produce->setChecked(true);
    form.renewal->setChecked(true);
    form.date->setDate(QDate(2019, 3, 9));
    form.code->setText(QStringLiteral("12345678x"));
    // addStrip returns the base strip type, hence the cast to reach the boxes.
    auto *strip = static_cast<TargetStrip *>(form.targets->addStrip());
    strip->name->setText(QStringLiteral("长江'\\"));
    strip->distance->setText(QStringLiteral("12"));
    strip = static_cast<TargetStrip *>(form.targets->addStrip());
    // This strip has no distance, so JL is stored as NULL, shown as - in the concat below. Compare
    // emptyNumberTextStoresZero, where an empty text bound straight into SQL becomes 0.
    strip->name->setText(QStringLiteral("太湖"));

    // false is a full save, with checks. true is a draft, which skips them.
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QVERIFY(!form.iid().isEmpty());
    QVERIFY(!form.Modified());
    QCOMPARE(Stored(QStringLiteral("select qymc from tb_dj_00 where iid=?"), {form.iid()}), tricky);
    QCOMPARE(Stored(QStringLiteral("select reg_status from tb_dj_00 where iid=?"), {form.iid()}),
             QStringLiteral("1000000"));
    // XH follows the order of the strips, starting at 1.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat(XH,':',FL,':',TargetMC,':',ifnull(JL,'-')) order by XH) "
                                   "from tb_dj_03_sub where iid=?"), {form.iid()}),
             QStringLiteral("1:S:长江'\\:12,2:S:太湖:-"));

    // Saving again replaces the rows instead of adding to them.
    QVERIFY(form.SaveRecord(false));
    // A second save updates the existing header and replaces the strip rows, so the counts stay at
    // 1 and 2.
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_00")), QStringLiteral("1"));
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_03_sub")), QStringLiteral("2"));

    TestForm other;
    other.LoadRecord(form.iid());
    QCOMPARE(other.name->text(), tricky);
    QCOMPARE(other.year->text(), QStringLiteral("2019"));
    QVERIFY(other.produce->isChecked());
    QVERIFY(other.renewal->isChecked());
    QCOMPARE(other.date->date(), QDate(2019, 3, 9));
    QCOMPARE(other.code->text(), QStringLiteral("12345678X"));
    QCOMPARE(other.targets->count(), 2);
    QCOMPARE(static_cast<TargetStrip *>(other.targets->strips().at(0))->name->text(), QStringLiteral("长江'\\"));
    // Strip numbers are 1-based.
    QCOMPARE(other.targets->strips().at(1)->number(), 2);
    QVERIFY(!other.Modified());

    // Clearing empties every control, strips included.
    other.ClearRecord();
    QVERIFY(other.name->text().isEmpty());
    // Clearing leaves no radio button checked, the first one included.
    QVERIFY(!other.produce->isChecked() && !other.renewal->isChecked() && !other.first->isChecked());
    QCOMPARE(other.code->text(), QString());
    QCOMPARE(other.targets->count(), 0);
}

void TestEntryForm::failingCheckMarksTheControlAndWritesNothing()
{
    TestForm form;
    form.show();
    form.year->setText(QStringLiteral("2019"));
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("企业名称不能为空！"));
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
    QVERIFY(form.name->property("errorLook").toBool());
    QCOMPARE(form.name->toolTip(), QStringLiteral("企业名称不能为空！"));
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_00")), QStringLiteral("0"));

    // A strip's own check, then the normal look comes back once the form passes.
    form.name->setText(QStringLiteral("甲"));
    form.targets->addStrip();
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("目标名称不能为空！"));
    // Correcting the name clears its error look, even though the save still fails on the strip.
    QVERIFY(!form.name->property("errorLook").toBool());
}

void TestEntryForm::failedWriteKeepsEveryOldRow()
{
    TestForm form;
    form.name->setText(QStringLiteral("旧名称"));
    static_cast<TargetStrip *>(form.targets->addStrip())->name->setText(QStringLiteral("旧目标"));
    QVERIFY(form.SaveRecord(false));
    m_messages->clear();

    form.name->setText(QStringLiteral("新名称"));
    form.failSubRows = true;
    // The save fails after the header update, yet the old name and the old target remain, and the
    // form stays modified.
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    QVERIFY(form.Modified());
    QCOMPARE(Stored(QStringLiteral("select qymc from tb_dj_00")), QStringLiteral("旧名称"));
    QCOMPARE(Stored(QStringLiteral("select group_concat(TargetMC) from tb_dj_03_sub")), QStringLiteral("旧目标"));

    m_messages->clear();
    // A draft save also writes the sub-rows, so it fails too, with the draft's own failure
    // message.
    QVERIFY(!form.SaveRecord(true));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存数据失败！")});
    QCOMPARE(Stored(QStringLiteral("select qymc from tb_dj_00")), QStringLiteral("旧名称"));
}

void TestEntryForm::draftSaveMarksItsPosition()
{
    TestForm form;
    // The name is empty, yet the draft saves.
    QVERIFY(form.SaveRecord(true)); // no checks for a draft
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存草稿成功！")});
    // Even a successful draft is reported with a warning icon.
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(Stored(QStringLiteral("select reg_status from tb_dj_00 where iid=?"), {form.iid()}),
             QStringLiteral("2000000"));
}

void TestEntryForm::modifiedFollowsEditsLoadsAndSaves()
{
    TestForm form;
    form.show();
    // Three keystrokes emit modifiedChanged only once, so the signal fires on a change of state,
    // not on every edit.
    QSignalSpy spy(&form, &TEntryForm::modifiedChanged);
    QVERIFY(!form.Modified());
    form.name->setFocus();
    QTest::keyClicks(form.name, QStringLiteral("abc"));
    QVERIFY(form.Modified());
    QCOMPARE(spy.count(), 1);
    QVERIFY(form.SaveRecord(false));
    QVERIFY(!form.Modified());
    form.produce->click();
    QVERIFY(form.Modified());
    // Loading resets the modified state. Adding a strip afterwards sets it again.
    form.LoadRecord(form.iid());
    QVERIFY(!form.Modified());
    form.targets->addStrip();
    QVERIFY(form.Modified());
}

void TestEntryForm::keyboardFlow()
{
    TestForm form;
    form.show();
    // Focus moves are only checked once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.name->setFocus();
    // Return and Down move to the next field; Up moves back.
    QTest::keyClick(form.name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.year);
    QTest::keyClick(form.year, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form.produce);
    QTest::keyClick(form.produce, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form.year);
}

void TestEntryForm::codeCells()
{
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *c1 = form.code->cell(1);
    c1->setFocus();
    // A character the cell accepts fills it and moves focus on to the next cell.
    QTest::keyClick(c1, Qt::Key_A);
    QCOMPARE(c1->text(), QStringLiteral("A"));
    QCOMPARE(QApplication::focusWidget(), form.code->cell(2));
    QTest::keyClick(form.code->cell(2), Qt::Key_Percent); // not allowed: ignored, focus stays
    QCOMPARE(form.code->cell(2)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), form.code->cell(2));
    // Backspace in an empty cell goes back to the previous one.
    QTest::keyClick(form.code->cell(2), Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), c1);
    QTest::keyClick(c1, Qt::Key_7); // replaces the cell's content
    QCOMPARE(c1->text(), QStringLiteral("7"));
    form.code->cell(9)->setFocus();
    QTest::keyClick(form.code->cell(9), Qt::Key_B);
    QCOMPARE(form.code->cell(9)->text(), QString());
    QTest::keyClick(form.code->cell(9), Qt::Key_X);
    QCOMPARE(form.code->cell(9)->text(), QStringLiteral("X"));
    QVERIFY(form.Modified());
    // The empty cells 2 to 8 are left out of the joined text, so cell 1's 7 and cell 9's X give
    // "7X". isComplete stays false until all nine cells are filled.
    QCOMPARE(form.code->text(), QStringLiteral("7X"));
    QVERIFY(!form.code->isComplete());
    form.code->setText(QStringLiteral("abcdefgh9"));
    QVERIFY(form.code->isComplete());
    // Cells 1 to 8 inclusive, upper-cased from the lowercase input.
    QCOMPARE(form.code->text(1, 8), QStringLiteral("ABCDEFGH"));
}

void TestEntryForm::textWidthsFollowTheSchema()
{
    TestForm form;
    form.show();
    QCOMPARE(form.year->maxLength(), 4); // reg_year: four characters
    auto *strip = static_cast<TargetStrip *>(form.targets->addStrip());
    strip->name->setFocus();
    // TargetMC holds 400 bytes of GBK text: 200 Chinese characters.
    typeText(strip->name, QString(210, QChar(0x5316)));
    QCOMPARE(strip->name->text().size(), 200);
    typeText(strip->name, QStringLiteral("a"));
    QCOMPARE(strip->name->text().size(), 200);

    QLineEdit box;
    // A width of 5 bytes, with each Chinese character counting two. 化学 takes 4, so 品 would make 6
    // and is dropped, while a brings the total to 5 and is kept.
    LimitTextWidth(&box, 5, true);
    typeText(&box, QStringLiteral("化学品a"));
    QCOMPARE(box.text(), QStringLiteral("化学a"));
}

void TestEntryForm::printGuard()
{
    TestForm form;
    form.PrintRecord(); // no record yet: nothing at all
    QVERIFY(m_messages->boxes.isEmpty());

    form.name->setText(QStringLiteral("甲"));
    QVERIFY(form.SaveRecord(false));
    m_messages->clear();
    form.name->setText(QStringLiteral("乙"));
    // An edit after the save blocks printing, and print is not called.
    form.PrintRecord();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
    QVERIFY(form.printed.isEmpty());

    // Reloading clears the modified state, so the next refusal comes from the missing template,
    // under a warning caption.
    form.LoadRecord(form.iid());
    m_messages->clear();
    form.PrintRecord();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("打印模板不存在，请备份数据后重新安装系统")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("警告"));

    // The template path is the program folder plus res/, the printTemplate name and .html. print
    // receives that full file name.
    QFile tpl(folder().path() + QStringLiteral("res/test_form.html"));
    QVERIFY(tpl.open(QIODevice::WriteOnly));
    tpl.write("<html></html>");
    tpl.close();
    m_messages->clear();
    form.PrintRecord();
    QVERIFY(m_messages->boxes.isEmpty());
    // With the template present, no message is shown and print gets the template's path.
    QCOMPARE(form.printed, QStringList{tpl.fileName()});
}

void TestEntryForm::emptyNumberTextStoresZero()
{
    // Empty texts bound to the numeric XH and JL columns are stored as 0 by the server.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_03_sub(iid, XH, JL) values ('n', ?, ?)"),
                       {QStringLiteral(""), QStringLiteral("")}));
    QCOMPARE(Stored(QStringLiteral("select concat(XH, '/', JL) from tb_dj_03_sub where iid='n'")), QStringLiteral("0/0"));
}

// QTEST_MAIN only defines main for the class, so the slots declared in the class may be defined
// after it.
QTEST_MAIN(TestEntryForm)
void TestEntryForm::storedNumbersShowInFull_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a large whole number") << QVariant(100000.0) << QStringLiteral("100000");
    QTest::newRow("a very large one") << QVariant(12345678901.0) << QStringLiteral("12345678901");
    QTest::newRow("a fraction") << QVariant(0.125) << QStringLiteral("0.125");
    QTest::newRow("a small fraction") << QVariant(0.00001) << QStringLiteral("0.00001");
    QTest::newRow("a negative one") << QVariant(-2.5) << QStringLiteral("-2.5");
    // A null double shows as empty text, replacing the box's "old".
    QTest::newRow("no value") << QVariant(QMetaType(QMetaType::Double)) << QString();
    // A text value is shown as it is, not reformatted as a number.
    QTest::newRow("text stays as it is") << QVariant(QStringLiteral("1e+05")) << QStringLiteral("1e+05");
}

// A DOUBLE column (a production line's capacity, say) comes back into its box as
// the number the user typed, not in the exponent form.
void TestEntryForm::storedNumbersShowInFull()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QSqlRecord record;
    // The field takes the metatype of the stored value, so a double goes through the number
    // formatting while a string does not.
    QSqlField field(QStringLiteral("CN"), stored.metaType());
    field.setValue(stored);
    record.append(field);
    QLineEdit box;
    box.setText(QStringLiteral("old"));
    TFieldSet fields;
    fields.text(QStringLiteral("CN"), &box);
    fields.load(record);
    QCOMPARE(box.text(), shown);
}

#include "tst_entryform.moc"
