/*
 * Builds the environmental-management page bound to tb_dj_02 in three sections, each opened by a
 * yes/no radio pair, with answers and texts bound to columns through fields(). A TGate ties each
 * answered pair except the ledger to the boxes it opens, and the rules and archive gates also
 * delete stored attachment rows of their kind once emptied. loadExtra reapplies the stored answers
 * to the gates after the base load. runChecks walks the sections in screen order and stops at the
 * first failure, and printData hands the row to the report under DJ_12.
 */
#include "table_3_Frm.h"
#include "RegistrationStatus.h"
#include "DataModule.h"
#include "ShareCommon.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QVBoxLayout>

Ttable_3_Form::Ttable_3_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("table_3_Form"));
    open(RegistrationPage(QStringLiteral("tb_dj_02"), 3, TMarkMode::Always, QStringLiteral("dj12")));
    setFixedWidth(kRegistrationFormWidth);

    auto *page = new QVBoxLayout(this);
    // SetMinimumSize lets the page grow to fit its content, so the sizeHint read at the end of the
    // constructor covers every section.
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("第二部分 环境管理情况")));

    // 一、内部环境管理机构建立情况
    QGroupBox *body = MakeSection(this, QStringLiteral("一、内部环境管理机构建立情况"));
    QGridLayout *g1 = MakeFieldGrid(body);
    // The first button is "有", so m_body.isFirst() means an organisation exists, and runChecks
    // then requires the five boxes below.
    m_body = MakeRadioPair(body, QStringLiteral("ck_gljg_Y"), QStringLiteral("有"), QStringLiteral("ck_gljg_N"),
                           QStringLiteral("无"));
    ED_jgmc = MakeLine(body, QStringLiteral("ED_jgmc"));
    ed_hbfzr = MakeLine(body, QStringLiteral("ed_hbfzr"));
    ED_jgrs = MakeLine(body, QStringLiteral("ED_jgrs"), 9);
    ed_dh = MakeLine(body, QStringLiteral("ed_dh"));
    ED_Email = MakeLine(body, QStringLiteral("ED_Email"));
    AddField(g1, 0, 0, QStringLiteral("环境管理机构 ："), m_body.box);
    AddField(g1, 1, 0, QStringLiteral("机构名称："), ED_jgmc, 3);
    AddField(g1, 2, 0, QStringLiteral("环保负责人："), ed_hbfzr);
    AddField(g1, 2, 2, QStringLiteral("机构人数（人）："), ED_jgrs);
    AddField(g1, 3, 0, QStringLiteral("联系电话："), ed_dh);
    AddField(g1, 3, 2, QStringLiteral("电子邮箱 ："), ED_Email);
    page->addWidget(body);

    // 二、环保制度制定情况
    QGroupBox *rules = MakeSection(this, QStringLiteral("二、环保制度制定情况"));
    QGridLayout *g2 = MakeFieldGrid(rules);
    m_rules = MakeRadioPair(rules, QStringLiteral("ck_qyhbzd_y"), QStringLiteral("有"), QStringLiteral("ck_qyhbzd_N"),
                            QStringLiteral("无"));
    memo_hbzd = MakeMemo(rules, QStringLiteral("memo_hbzd"), 110);
    btn_hbzd_attach = MakeButton(rules, QStringLiteral("btn_hbzd_attach"), QStringLiteral("上传环保制度文件"));
    AddField(g2, 0, 0, QStringLiteral("企业环保制度："), m_rules.box);
    g2->addWidget(btn_hbzd_attach, 0, 3, Qt::AlignRight);
    AddField(g2, 1, 0, QStringLiteral("主要环保制度描述："), memo_hbzd, 3);
    page->addWidget(rules);

    // 三、危险化学品档案建立情况
    QGroupBox *archive = MakeSection(this, QStringLiteral("三、危险化学品档案建立情况"));
    QGridLayout *g3 = MakeFieldGrid(archive);
    // The ledger pair only records an answer: it gets no gate and opens no boxes, unlike the
    // archive pair below.
    m_ledger = MakeRadioPair(archive, QStringLiteral("ck_wh_Y"), QStringLiteral("是"), QStringLiteral("ck_wh_N"),
                             QStringLiteral("否"));
    m_archive = MakeRadioPair(archive, QStringLiteral("ck_glda_Y"), QStringLiteral("是"), QStringLiteral("ck_glda_N"),
                              QStringLiteral("否"));
    memo_hbda = MakeMemo(archive, QStringLiteral("memo_hbda"), 110);
    btn_hbda_attach = MakeButton(archive, QStringLiteral("btn_hbda_attach"), QStringLiteral("上传环境管理信息档案"));
    AddField(g3, 0, 0, QStringLiteral("是否建立危险化学品台账："), m_ledger.box);
    AddField(g3, 1, 0, QStringLiteral("是否建立环境管理信息档案"), m_archive.box);
    g3->addWidget(btn_hbda_attach, 1, 3, Qt::AlignRight);
    AddField(g3, 2, 0, QStringLiteral("环境管理信息档案主要内容："), memo_hbda, 3);
    page->addWidget(archive);

    page->addWidget(MakeSaveButtons(this));
    page->addStretch();

    // Columns in the order of the row.
    TFieldSet &f = fields();
    BindPair(f, QStringLiteral("IS_hjgljg"), m_body);
    BindPair(f, QStringLiteral("IS_HBZD"), m_rules);
    BindPair(f, QStringLiteral("IS_WHTZ"), m_ledger);
    BindPair(f, QStringLiteral("IS_HBDA"), m_archive);
    f.text(QStringLiteral("JGMC"), ED_jgmc);
    f.text(QStringLiteral("HBFZR"), ed_hbfzr);
    f.text(QStringLiteral("JG_RS"), ED_jgrs);
    f.text(QStringLiteral("DH"), ed_dh);
    f.memo(QStringLiteral("HBZD"), memo_hbzd);
    f.text(QStringLiteral("Email"), ED_Email);
    f.memo(QStringLiteral("HBDA"), memo_hbda);

    // Each upload button opens the attachments of its own kind, and dropAttachments uses the same
    // kind strings, so emptying a section removes rows of exactly that kind.
    OpenAttachmentsOn(btn_hbzd_attach, this, QLatin1String(kRulesKind));
    OpenAttachmentsOn(btn_hbda_attach, this, QLatin1String(kArchiveKind));
    // Only digits reach the staff count, and the phone box also accepts parentheses and hyphens,
    // so "(0551)-1234" can be typed.
    AllowOnly(ED_jgrs, QStringLiteral("0-9"));
    AllowOnly(ed_dh, QStringLiteral("0-9()\\-"));

    // The body gate has no onEmptied handler, because this section has no attachments to drop.
    m_bodyGate = new TGate(m_body, {ED_jgmc, ed_hbfzr, ED_jgrs, ed_dh, ED_Email}, this);
    // onEmptied returns the gate itself, and its address is kept. The callback runs when the gate
    // empties its boxes and deletes this registration's rules attachments.
    m_rulesGate = &(new TGate(m_rules, {memo_hbzd, btn_hbzd_attach}, this))->onEmptied([this] {
        dropAttachments(QLatin1String(kRulesKind));
    });
    m_archiveGate = &(new TGate(m_archive, {memo_hbda, btn_hbda_attach}, this))->onEmptied([this] {
        dropAttachments(QLatin1String(kArchiveKind));
    });

    // An empty address passes on leave, since it is required only by runChecks and only after "有".
    // A malformed one shows a notice, and the check returns false to refuse the value.
    OnLeave(ED_Email, [this] {
        const QString mail = ED_Email->text().trimmed();
        if (mail.isEmpty() || IsEmail(mail))
            return true;
        Share().InfoBox(QStringLiteral("邮件地址填写不正确！"), QStringLiteral("提示"), this);
        return false;
    });

    // The body, rules and archive boxes start disabled until their question is answered.
    for (TGate *gate : {m_bodyGate, m_rulesGate, m_archiveGate})
        gate->set(false);
    ClearRecord();
    finishSetup();
    // The height is read after every section and the save buttons are laid out, so it is the full
    // page height.
    setDesignHeight(sizeHint().height());
}

void Ttable_3_Form::dropAttachments(const QString &kind)
{
    // An empty iid means no stored registration yet, so there is nothing to delete, and without
    // the data module no statement is run.
    if (iid().isEmpty() || !DMOD)
        return;
    // Deletes each attachment row with this iid, this kind and an SCX_ID of "01", all in one
    // statement.
    DMOD->Exec(QStringLiteral("delete from tb_attachment where iid = ? and fieldType = ? and SCX_ID = ?"),
               {iid(), kind, QStringLiteral("01")});
}

void Ttable_3_Form::loadExtra(const QSqlRecord &record)
{
    // A stored answer applies its setting; anything else leaves the boxes as they are.
    const auto apply = [&record](const char *column, const std::function<void(bool)> &set) {
        const QString v = FieldText(record, QLatin1String(column));
        if (v == QLatin1String("1") || v == QLatin1String("0"))
            set(v == QLatin1String("1"));
    };
    // The texts the base load just filled are copied first, because setting a gate to "no" can
    // empty its boxes. Putting them back afterwards keeps the stored texts.
    const QString name = ED_jgmc->text(), head = ed_hbfzr->text(), staff = ED_jgrs->text(), phone = ed_dh->text(),
                  mail = ED_Email->text(), rules = memo_hbzd->toPlainText(), archive = memo_hbda->toPlainText();
    // IS_WHTZ is not applied here because the ledger pair has no gate.
    apply("IS_hjgljg", [this](bool on) { m_bodyGate->set(on); });
    apply("IS_HBZD", [this](bool on) { m_rulesGate->set(on); });
    apply("IS_HBDA", [this](bool on) { m_archiveGate->set(on); });
    // The texts are filled after the settings, as stored.
    ED_jgmc->setText(name);
    ed_hbfzr->setText(head);
    ED_jgrs->setText(staff);
    ed_dh->setText(phone);
    ED_Email->setText(mail);
    memo_hbzd->setPlainText(rules);
    memo_hbda->setPlainText(archive);
}

QString Ttable_3_Form::runChecks()
{
    // Each check returns its message at once, so the user sees one failure at a time, and an empty
    // string means the page passes.
    if (!m_body.chosen())
        return failChoice(m_body.buttons(), QStringLiteral("环境管理机构 不能为空！"));
    if (m_body.isFirst()) {
        // When the first answer is "有", the five boxes are tried in screen order: a blank name
        // fails before a blank head, and text that is only spaces counts as blank.
        const QList<QPair<QLineEdit *, const char *>> required = {
            {ED_jgmc, "机构名称不能为空！"},     {ed_hbfzr, "环保负责人不能为空！"},
            {ED_jgrs, "机构人数（人）不能为空！"}, {ed_dh, "联系电话不能为空！"},
            {ED_Email, "邮件不能为空！"}};
        for (const auto &r : required)
            if (r.first->text().trimmed().isEmpty())
                return fail(r.first, QString::fromUtf8(r.second));
    }
    // The format check runs whatever the answer, so a malformed address still fails when the first
    // answer is "无".
    if (!ED_Email->text().trimmed().isEmpty() && !IsEmail(ED_Email->text().trimmed()))
        return fail(ED_Email, QStringLiteral("邮件输入不正确！"));
    // The rules question is not itself required. Only a "有" answer demands a description.
    if (m_rules.isFirst() && memo_hbzd->toPlainText().trimmed().isEmpty())
        return fail(memo_hbzd, QStringLiteral("主要环保制度描述不能为空！"));
    if (!m_ledger.chosen())
        return failChoice(m_ledger.buttons(), QStringLiteral("是否建立危险化学品台账不能为空！"));
    if (!m_archive.chosen())
        return failChoice(m_archive.buttons(), QStringLiteral("是否建立环境管理信息档案不能为空！"));
    if (m_archive.isFirst() && memo_hbda->toPlainText().trimmed().isEmpty())
        return fail(memo_hbda, QStringLiteral("环境管理信息档案主要内容不能为空！"), false);
    return QString();
}

TPrintData Ttable_3_Form::printData()
{
    TPrintData data;
    // %1 receives whatever AnswerMarks builds from the four answer columns, so the select list is
    // * followed by that text, filtered by this record's iid.
    data.setDataSet(QStringLiteral("DJ_12"),
                    TDataSet::FromQuery(QStringLiteral("select *%1 from tb_dj_02 where iid = ?")
                                        .arg(AnswerMarks({QStringLiteral("IS_hjgljg"), QStringLiteral("IS_HBZD"),
                                                          QStringLiteral("IS_WHTZ"), QStringLiteral("IS_HBDA")})),
                                    {iid()}));
    return data;
}
