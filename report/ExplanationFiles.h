#pragma once
// The explanation files of a substance sheet of table two: one list per release or
// transfer route, each with its "添加说明文档" button. Files are copied into the
// attachment folder and listed in tb_ppr_attachment at once, keyed by the report,
// the route's kind and the sheet's number; saving the sheet does not touch them.

#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class TExplanationList : public QWidget
{
    Q_OBJECT
public:
    // `kind`: SFQ, SFS, SFT, ZYS or ZYG; `title`: the file dialog's caption.
    TExplanationList(const QString &kind, const QString &title, const QString &listName, const QString &buttonName,
                     QWidget *parent);
    QString kind() const { return m_kind; }
    QString title() const { return m_title; }
    QListWidget *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }

    // Where the list learns the report's id and the sheet's number; `sheetNo` gives
    // a sheet without a number one first (empty when it cannot have one).
    void setSheet(std::function<QString()> iid, std::function<QString()> sheetNo)
    {
        m_iidOf = std::move(iid);
        m_sheetOf = std::move(sheetNo);
    }

    void clear();
    // One listed file: the name the user gave it and its stored copy's name.
    QListWidgetItem *addItem(const QString &userName, const QString &storedName);
    // Every listed file: (user's name, stored name), in list order.
    QList<QPair<QString, QString>> files() const;

    // The commands. "添加说明文档" asks for the file, then AddFile.
    void AddFile(const QString &path);
    void OpenItem(QListWidgetItem *item);
    void SaveItemAs(QListWidgetItem *item);
    void DeleteItem(QListWidgetItem *item);

    // Every explanation-file row of one sheet, each into the list of its kind (rows
    // of other kinds are skipped).
    static void LoadSheet(const QList<TExplanationList *> &lists, const QString &iid, const QString &sheetNo);

signals:
    // An add was tried (whatever came of it): the sheet counts as changed.
    void addTried();

private:
    void chooseFile();
    void showMenu(const QPoint &pos);

    QString m_kind;
    QString m_title;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    std::function<QString()> m_iidOf;
    std::function<QString()> m_sheetOf;
};
