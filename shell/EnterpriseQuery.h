#pragma once
// The enterprise query page: registrations and reports of every year found by a
// part of the enterprise's name, the start of its organisation code, a region of
// the tree and a hazardous chemical (the start of its name or its CAS number, in
// the chemical sheets of the registrations and the substance sheets of the
// reports). A double click on a result opens that registration or report.

#include <QString>
#include <QVariantList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

struct TEnterpriseSearch {
    QString name;     // any part of the name
    QString code;     // the start of the organisation code
    QString region;   // a region code: its province, city or county
    QString chemical; // the start of a chemical's name, or its CAS number
};

struct TEnterpriseStatement {
    QString sql;
    QVariantList values;
    // The statement read to choose how to find a part of the name (none for a
    // search without one), for measurements.
    QString probeSql;
    QVariantList probeValues;
};

// Registrations and reports that meet every criterion given, by name, the latest
// year first; columns kind (1 registration, 2 report), iid, year, qymc, zzjgdm,
// xzqh; at most `limit` rows. Reads the database to choose the statement: a part
// of the name held by more than `commonPart` records of a kind is read in name
// order instead of record by record.
TEnterpriseStatement EnterpriseSearchStatement(const TEnterpriseSearch &search, int limit, int commonPart = 5000);

class TQuery_Form : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Limit = 500;

    explicit TQuery_Form(QWidget *parent = nullptr);
    // Roots the region tree at `region` the first time.
    void prepare(const QString &region);
    // "查询": fills the result list; the number of rows found.
    int Search();
    TEnterpriseSearch criteria() const;

    QLineEdit *query_Name = nullptr;
    QLineEdit *query_Code = nullptr;
    QLineEdit *query_Chem = nullptr;
    QTreeWidget *query_Tree = nullptr;
    QTreeWidget *query_List = nullptr;
    QLabel *query_Info = nullptr;

signals:
    // A result was chosen: a registration (report false) or a report.
    void openRecord(bool report, const QString &iid);

private:
    void chosen(QTreeWidgetItem *item);
};
