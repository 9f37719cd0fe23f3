#pragma once
// The chemical catalogue search (d_xhwz) and its details window.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The five texts of one result row in full.
class Thxwz_Info_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Thxwz_Info_Form(QWidget *parent = nullptr);
    void ShowRow(const QStringList &cells); // CAS, Chinese, other, English names, formula

private:
    QList<QPlainTextEdit *> m_boxes;
};

class Tsel_hxwz_Form : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ChosenResult = 100;
    static constexpr int ExitResult = 300;

    explicit Tsel_hxwz_Form(QWidget *parent = nullptr);

    // "CAS/流水号" of the current result row; empty when the list has no rows.
    QString SelectedCas() const;

    // A word made of digits, blanks and hyphens only is looked up as a CAS number.
    static bool IsCasLike(const QString &word);
    // The words of a key: split at runs of blanks; a part in double quotes stays one word.
    static QStringList SplitWords(const QString &key);
    // The fenlei test of the ticked source lists; empty for all lists.
    QString BuildCategoryClause() const;

    struct Condition {
        QString sql;
        QVariantList values;
    };
    // The two statements of a search: the exact matches, then the partial ones
    // that are not exact. The partial one is answered from memory where it can be.
    static void SearchStatements(const QStringList &words, const QString &category, Condition &exact,
                                 Condition &partial);

    // "检索": runs the two statements and shows the result layout.
    void RunSearch();
    void ShowQueryLayout();
    void ShowResultLayout();
    bool InResultLayout() const { return m_resultLayout; }
    // "查看详情".
    void ShowDetails();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs one statement and appends its rows; exact rows are coloured. -1 on a database error.
    int AppendResults(const QString &sql, const QVariantList &values, bool exact);
    void AppendRows(const QList<QStringList> &rows, bool exact);
    // The positions in fenlei of the ticked source lists; empty for all lists.
    QList<int> CategoryPositions() const;
    void Choose();
    void ListBoxToggled(bool checked);

    QWidget *query_Panel = nullptr;
    QWidget *query_Content = nullptr;
    QWidget *bottom_Bar = nullptr;
    QLineEdit *Ed_key = nullptr;
    QCheckBox *ck_all = nullptr;
    QList<QCheckBox *> m_lists; // ck_1 ... ck_7
    QTableWidget *tsGrid = nullptr;
    QLabel *queryinfoLab = nullptr;
    QPointer<Thxwz_Info_Form> hxwz_Info_Form;
    QStringList m_words;
    bool m_resultLayout = false;
};
