#pragma once
// The list of what a whole-record check found ("全面检查"): page, sheet, field and
// message per line, in the order of the pages. A double click on a line asks the
// main window to show that page with the focus on that field; the list stays open
// so the user can work through it.

#include "RecordCheck.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class TCheckList_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TCheckList_Form(QWidget *parent = nullptr);

    void setProblems(const QString &workflow, const QString &title, const TCheckProblems &problems);
    QString workflow() const { return m_workflow; }
    const TCheckProblems &problems() const { return m_problems; }
    QTreeWidget *list() const { return check_List; }

signals:
    void problemChosen(const TCheckProblem &problem);

private:
    void chosen(QTreeWidgetItem *item);

    QLabel *check_Info = nullptr;
    QTreeWidget *check_List = nullptr;
    QString m_workflow;
    TCheckProblems m_problems;
};

// The choice of the earlier-year record that a new one starts from
// ("以上年度为基础新建"): the enterprise's records of earlier years, newest first.
class TCarryOver_Form : public QDialog
{
    Q_OBJECT
public:
    struct Row {
        QString iid, year, name, code, status;
    };
    TCarryOver_Form(const QString &year, const QList<Row> &rows, QWidget *parent = nullptr);
    // The chosen record's id; empty when none is chosen.
    QString chosenId() const;
    QTreeWidget *list() const { return carry_List; }

private:
    QTreeWidget *carry_List = nullptr;
};
