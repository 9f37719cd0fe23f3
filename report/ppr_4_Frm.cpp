/*
 * Shows table three of the report, read-only: the rows of tb_ppr_02 for the current iid in two
 * groups, with CP_TYPE "1" for chemicals and "2" for pollutants. Each group is built once by
 * buildGroup, which gives it a count box, a TStripList of Tppr_hxp_3_EDIT_Form rows and a total
 * row of seven boxes. LoadRecord fills both groups through fillGroup, which adds one strip per row
 * and sums the seven figures in the order of Tppr_hxp_3_EDIT_Form::FigureColumns. printData runs
 * the same queries again for the print template. It formats the sums with ShortestText so the
 * printed totals match the ones on screen.
 */
#include "ppr_4_Frm.h"
#include "DataModule.h"
#include "DateBox.h"
#include "FormPieces.h"
#include "ReportPieces.h"
#include "ReportStatus.h"
#include "ppr_3_Frm.h"
#include "ppr_HXP_3_EDIT.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// The form keeps a fixed width, so the widths of the strip columns and the headings above them
// stay in line.
constexpr int kFormWidth = 1000;

// The seven columns after CP_Name are in the same order as FigureColumns, so fillGroup can index
// sums[i] by FigureColumns().at(i).
const QString kGroupRows = QStringLiteral(
    "select CP_Name,QT_SFTJ_sum_SFL,ST_SFTJ_SFL,TR_SUM_SFL,ALL_SFL,wscl_ZYL,ZY_GT_sum,ZY_ALL_sum from tb_ppr_02 "
    "where CP_TYPE = ? and iid = ? order by CP_XH asc");

// Gives the CP_TYPE value used in the queries: Chemicals maps to "1" and every other group maps to
// "2".
QString typeOf(Tppr_4_Form::Group group)
{
    return group == Tppr_4_Form::Chemicals ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace

Tppr_4_Form::Tppr_4_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("ppr_4_Form"));
    // The form never saves, and the record id comes from LoadRecord, so opening does not create
    // one.
    TFormOpening opening = ReportPage(QStringLiteral("tb_ppr_02"), 0, TMarkMode::Never, QStringLiteral("prtr03"));
    opening.makesRecordId = false;
    open(opening);
    setFixedWidth(kFormWidth);

    auto *page = new QVBoxLayout(this);
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("表三  重点环境管理危险化学品及其特征化学污染物释放与转移量汇总")));
    page->addWidget(buildGroup(Chemicals, QStringLiteral("一、重点环境管理危险化学品（共"), QStringLiteral("种）"),
                               QStringLiteral("重点环境管理危险化学品品名")));
    page->addWidget(buildGroup(Pollutants, QStringLiteral("二、特征化学污染物（共"), QStringLiteral("种）"),
                               QStringLiteral("特征化学污染物名称")));

    const TReportFooter footer = MakeReportFooter(this, {{QStringLiteral("cxButton3"), QStringLiteral("刷新")},
                                                         {QStringLiteral("cxButton4"), QStringLiteral("打印")}});
    ed_tbr = footer.tbr;
    TB_date = footer.date;
    cxButton3 = footer.buttons.at(0);
    cxButton4 = footer.buttons.at(1);
    // Refresh reloads the same iid from the database, which picks up whatever table two has saved
    // since the last load.
    connect(cxButton3, &QPushButton::clicked, this, [this] { LoadRecord(iid()); });
    connect(cxButton4, &QPushButton::clicked, this, &TEntryForm::PrintRecord);
    page->addWidget(footer.bar);
    page->addStretch();

    // The form is cleared and then marked unmodified only after every widget exists, so setting up
    // the texts does not leave the new form flagged as changed.
    ClearRecord();
    finishSetup();
    setModified(false);
    // The design height is measured after every group and the footer are in the layout, so it
    // covers the whole page.
    setDesignHeight(sizeHint().height());
}

QWidget *Tppr_4_Form::buildGroup(Group group, const QString &before, const QString &after, const QString &nameHeading)
{
    QGroupBox *box = MakeSection(this, QString());
    auto *v = new QVBoxLayout(box);
    auto *head = new QHBoxLayout;
    QLineEdit *count = MakeLine(box, group == Chemicals ? QStringLiteral("ED_WF_COUNT") : QStringLiteral("ED_TZ_COUNT"));
    count->setReadOnly(true);
    count->setFocusPolicy(Qt::NoFocus);
    count->setFixedWidth(60);
    count->setAlignment(Qt::AlignCenter);
    (group == Chemicals ? ED_WF_COUNT : ED_TZ_COUNT) = count;
    for (QWidget *w : {static_cast<QWidget *>(new QLabel(before, box)), static_cast<QWidget *>(count),
                       static_cast<QWidget *>(new QLabel(after, box))}) {
        w->setStyleSheet(QStringLiteral("font-weight: bold;"));
        head->addWidget(w);
    }
    head->addStretch();
    v->addLayout(head);

    // Every strip in the list is a Tppr_hxp_3_EDIT_Form that carries this group's name heading,
    // which is captured by value in the factory.
    TStripList *list = new TStripList(QStringLiteral("tb_ppr_02"),
                                      [nameHeading](QWidget *p) { return new Tppr_hxp_3_EDIT_Form(nameHeading, p); }, box);
    list->setObjectName(group == Chemicals ? QStringLiteral("wx_list") : QStringLiteral("tz_list"));
    // m_lists is indexed by Group, so rows(), fillGroup and LoadRecord all depend on buildGroup
    // having run for both groups in the constructor.
    m_lists[group] = list;
    // Over the figures: what they are, released or transferred.
    constexpr int w = Tppr_hxp_3_EDIT_Form::FigureWidth;
    // The released band spans four figure columns plus three 4-pixel gaps, 4×86+12 = 356 with
    // FigureWidth 86. The transferred band spans three columns and two gaps, 3×86+8 = 266.
    v->addWidget(MakeHeadings(box, {{QString(), 0}, {QStringLiteral("释放量（千克/年）"), 4 * w + 3 * 4},
                                    {QStringLiteral("转移量（千克/年）"), 3 * w + 2 * 4}}));
    v->addWidget(list->makeHeadings(box));
    v->addWidget(list);

    auto *total = new QWidget(box);
    total->setObjectName(QStringLiteral("total_row"));
    QHBoxLayout *tl = StripLayout(total);
    auto *caption = new QLabel(QStringLiteral("总计"), total);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The caption stretches across the number and name columns, and each total box below has the
    // same fixed width as a figure column, so each sum sits under its figure.
    tl->addWidget(caption, 1);
    // The order must match FigureColumns and totals(), because fillGroup writes sums[i] into
    // totals(group).at(i).
    const QStringList names = group == Chemicals
                                  ? QStringList{QStringLiteral("ed_wx_q"), QStringLiteral("ed_wx_S"), QStringLiteral("ed_wx_T"),
                                                QStringLiteral("ed_wx_SUM"), QStringLiteral("ed_wx_WS"),
                                                QStringLiteral("ed_wx_CZ"), QStringLiteral("ed_wx_ZYSUM")}
                                  : QStringList{QStringLiteral("ed_tz_q"), QStringLiteral("ed_tz_S"), QStringLiteral("ed_tz_T"),
                                                QStringLiteral("ed_TZ_SUM"), QStringLiteral("ed_tz_WS"),
                                                QStringLiteral("ed_tz_CZ"), QStringLiteral("ed_tz_ZYSUM")};
    // These are pointers to the member pointers, so the loop below can store each new box in its
    // named member.
    QList<QLineEdit **> targets = group == Chemicals
                                    ? QList<QLineEdit **>{&ed_wx_q, &ed_wx_S, &ed_wx_T, &ed_wx_SUM, &ed_wx_WS, &ed_wx_CZ,
                                                          &ed_wx_ZYSUM}
                                    : QList<QLineEdit **>{&ed_tz_q, &ed_tz_S, &ed_tz_T, &ed_TZ_SUM, &ed_tz_WS, &ed_tz_CZ,
                                                          &ed_tz_ZYSUM};
    for (int i = 0; i < names.size(); ++i) {
        QLineEdit *t = MakeLine(total, names.at(i));
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        t->setAlignment(Qt::AlignRight);
        t->setFixedWidth(w);
        t->setStyleSheet(QStringLiteral("background: #eef1f5; font-weight: bold;"));
        *targets.at(i) = t;
        tl->addWidget(t);
    }
    v->addWidget(total);
    return box;
}

QList<Tppr_hxp_3_EDIT_Form *> Tppr_4_Form::rows(Group group) const
{
    // The list holds only strips made by this group's factory, so each strip casts to
    // Tppr_hxp_3_EDIT_Form.
    return m_lists[group]->stripsAs<Tppr_hxp_3_EDIT_Form>();
}

QList<QLineEdit *> Tppr_4_Form::totals(Group group) const
{
    if (group == Chemicals)
        return {ed_wx_q, ed_wx_S, ed_wx_T, ed_wx_SUM, ed_wx_WS, ed_wx_CZ, ed_wx_ZYSUM};
    return {ed_tz_q, ed_tz_S, ed_tz_T, ed_TZ_SUM, ed_tz_WS, ed_tz_CZ, ed_tz_ZYSUM};
}

QString Tppr_4_Form::ShortestText(double value)
{
    // Fifteen significant digits, as the figures were typed, then no trailing zeros
    // and no exponent: 0.1 + 0.2 shows 0.3, and 5.000 shows 5.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

void Tppr_4_Form::LoadRecord(const QString &iid)
{
    // Both lists stay hidden while their strips are rebuilt and are shown again only after both
    // groups are filled.
    for (TStripList *list : m_lists)
        list->hide();
    ClearRecord();
    setIid(iid);
    // The filler and the date come from table two as it stands on screen.
    if (auto *two = window()->findChild<Tppr_3_Form *>(QStringLiteral("ppr_3_Form"))) {
        ed_tbr->setText(two->ed_tbr->text());
        // An empty date on table two does not overwrite the date here.
        if (two->TB_date->date().isValid())
            TB_date->setDate(two->TB_date->date());
    }
    fillGroup(Chemicals);
    fillGroup(Pollutants);
    for (TStripList *list : m_lists)
        list->show();
    // Filling the texts during the load would otherwise leave the form marked as modified.
    setModified(false);
}

void Tppr_4_Form::fillGroup(Group group)
{
    TStripList *list = m_lists[group];
    double sums[7] = {0, 0, 0, 0, 0, 0, 0};
    int n = 0;
    // The query is bound to this group's CP_TYPE and to the iid set in LoadRecord, so setIid has
    // to run before fillGroup.
    QSqlQuery q = DMOD->Select(kGroupRows, {typeOf(group), iid()});
    // A query that failed to run is inactive and yields no rows, so the group then shows a count
    // of 0.
    while (q.isActive() && q.next()) {
        const QSqlRecord record = q.record();
        list->addStrip()->loadRow(record);
        for (int i = 0; i < 7; ++i)
            sums[i] += record.value(Tppr_hxp_3_EDIT_Form::FigureColumns().at(i)).toDouble();
        ++n;
    }
    countBox(group)->setText(QString::number(n));
    // With no rows, one empty strip is added and the total boxes are left as they were.
    if (n == 0) {
        list->addStrip();
        return;
    }
    const QList<QLineEdit *> boxes = totals(group);
    for (int i = 0; i < 7; ++i)
        boxes.at(i)->setText(ShortestText(sums[i]));
}

TPrintData Tppr_4_Form::printData()
{
    TPrintData data;
    // row_number numbers each group from 1 in CP_XH order, which is the same order as the strips
    // on screen.
    const QString rows = QStringLiteral(
        "select row_number() over (order by CP_XH) as rowNo, CP_Name, QT_SFTJ_sum_SFL, ST_SFTJ_SFL, TR_SUM_SFL, "
        "ALL_SFL, wscl_ZYL, ZY_GT_sum, ZY_ALL_sum from tb_ppr_02 where CP_TYPE = ? and iid = ? order by CP_XH asc");
    const QString sums = QStringLiteral(
        "select sum(QT_SFTJ_sum_SFL) as QT_SFTJ_sum_SFL, sum(ST_SFTJ_SFL) as ST_SFTJ_SFL, sum(TR_SUM_SFL) as TR_SUM_SFL, "
        "sum(ALL_SFL) as ALL_SFL, sum(wscl_ZYL) as wscl_ZYL, sum(ZY_GT_sum) as ZY_GT_sum, sum(ZY_ALL_sum) as ZY_ALL_sum "
        "from tb_ppr_02 where CP_TYPE = ? and iid = ?");
    data.setDataSet(QStringLiteral("ppr_03_W_DB"), TDataSet::FromQuery(rows, {QStringLiteral("1"), iid()}));
    data.setDataSet(QStringLiteral("ppr_03_TT_DB"), TDataSet::FromQuery(rows, {QStringLiteral("2"), iid()}));
    // Totals print as the form shows them.
    const auto totalsOf = [&sums, this](const QString &type) {
        // An aggregate over no rows still returns one row, with every sum null.
        TDataSet set = TDataSet::FromQuery(sums, {type, iid()});
        for (QVariantList &row : set.rows)
            for (QVariant &v : row)
                if (!v.isNull())
                    v = ShortestText(v.toDouble());
        return set;
    };
    data.setDataSet(QStringLiteral("ppr03_W_S_DB"), totalsOf(QStringLiteral("1")));
    data.setDataSet(QStringLiteral("ppr03_T_S_DB"), totalsOf(QStringLiteral("2")));
    // The counts, filler and date are taken from the widgets, so the print shows what the last
    // load put on screen.
    data.setVariable(QStringLiteral("W_COUNT"), ED_WF_COUNT->text());
    data.setVariable(QStringLiteral("T_COUNT"), ED_TZ_COUNT->text());
    data.setVariable(QStringLiteral("tbr"), ed_tbr->text());
    data.setVariable(QStringLiteral("trrq"), TB_date->text());
    return data;
}
