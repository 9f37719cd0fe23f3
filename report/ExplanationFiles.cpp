/*
 * Shows the explanation files of one kind for one sheet, as a list with an add button,
 * double-click to open and a right-click menu to save a copy or delete. Adding copies the file
 * into attachment storage and inserts its tb_ppr_attachment row at once. Deleting removes the row
 * first and then the stored file. The report id and sheet number come from the callbacks given to
 * setSheet and are read fresh by every command. LoadSheet refills a whole set of these lists from
 * the table, handing each row to the list of its kind.
 */
#include "ExplanationFiles.h"
#include "AttachForm.h"
#include "Attachments.h"
#include "DataModule.h"
#include "FormPieces.h"
#include "ReportTables.h"
#include "ShareCommon.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The stored copy's name is kept in a role of its own, so the item's visible text stays the user's
// file name.
constexpr int kStoredNameRole = Qt::UserRole + 1;
} // namespace

TExplanationList::TExplanationList(const QString &kind, const QString &title, const QString &listName,
                                   const QString &buttonName, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_title(title)
{
    setObjectName(listName + QStringLiteral("_box"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(listName);
    m_list->setFixedHeight(64);
    m_list->setIconSize(QSize(16, 16));
    // Makes the list emit customContextMenuRequested, which showMenu handles.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_add = MakeButton(this, buttonName, QStringLiteral("添加说明文档"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch();
    l->addWidget(m_list, 1);
    l->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &TExplanationList::chooseFile);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TExplanationList::OpenItem);
    connect(m_list, &QWidget::customContextMenuRequested, this, &TExplanationList::showMenu);
}

void TExplanationList::clear()
{
    m_list->clear();
}

QListWidgetItem *TExplanationList::addItem(const QString &userName, const QString &storedName)
{
    auto *item = new QListWidgetItem(FileTypeIcon(userName, false), userName, m_list);
    item->setData(kStoredNameRole, storedName);
    return item;
}

QList<QPair<QString, QString>> TExplanationList::files() const
{
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < m_list->count(); ++i)
        out.append({m_list->item(i)->text(), m_list->item(i)->data(kStoredNameRole).toString()});
    return out;
}

void TExplanationList::chooseFile()
{
    // With no report id the dialog never opens; AddFile checks again because it can also be called
    // directly.
    if (!m_iidOf || m_iidOf().isEmpty())
        return;
    QFileDialog dialog(this, m_title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("附件文件(*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    AddFile(dialog.selectedFiles().constFirst());
}

void TExplanationList::AddFile(const QString &path)
{
    const QString iid = m_iidOf ? m_iidOf() : QString();
    if (iid.isEmpty())
        return;
    // This and the empty-id case return silently, without a message and without addTried; only the
    // later failures report.
    if (!AttachStoreReady())
        return;
    const auto failed = [this] {
        Share().ErrorBox(QStringLiteral("添加附件失败！"), QStringLiteral("信息"), this);
        emit addTried();
    };
    // The file's row names the sheet: a sheet without a number gets its number now,
    // so that the file is shown again when the sheet is.
    const QString sheet = m_sheetOf ? m_sheetOf() : QString();
    const QString userName = QFileInfo(path).fileName();
    // An empty sheet number or a path that is not a regular file counts as a failed add: error box
    // plus addTried.
    if (sheet.isEmpty() || !QFileInfo(path).isFile())
        return failed();
    // The row is inserted through the callback using the name StoreNewAttachment picks; an empty
    // returned name is handled as failure.
    const QString stored = StoreNewAttachment(iid + QStringLiteral("PRTR"), path, [&](const QString &name) {
        return AddReportAttachment(iid, m_kind, sheet, SqlText(userName), name);
    });
    if (stored.isEmpty())
        return failed();
    Share().InfoBox(QStringLiteral("添加附件成功！"), QStringLiteral("信息"), this);
    // The item shows the same SqlText form of the name that went into OFileName, so it matches
    // what LoadSheet later reads back.
    addItem(SqlText(userName), stored);
    emit addTried();
}

void TExplanationList::OpenItem(QListWidgetItem *item)
{
    if (!item)
        return;
    // An empty path means there is nothing to open, and the call does nothing more.
    const QString path = StoredAttachmentPath(item->data(kStoredNameRole).toString(), this);
    if (!path.isEmpty())
        OpenStoredAttachment(path, item->text(), this);
}

void TExplanationList::SaveItemAs(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString path = StoredAttachmentPath(item->data(kStoredNameRole).toString(), this);
    if (path.isEmpty())
        return;
    // An empty target means the user cancelled, so no copy is attempted.
    const QString target = SaveAttachAs(item->text(), this);
    if (target.isEmpty())
        return;
    if (CopyFileOver(path, target))
        Share().InfoBox(QStringLiteral("另存文件成功！"), QStringLiteral("信息"), this);
    else
        Share().ErrorBox(QStringLiteral("另存文件失败！"), QStringLiteral("信息"), this);
}

void TExplanationList::DeleteItem(QListWidgetItem *item)
{
    if (!item || !Share().AskOkCancel(QStringLiteral("是否要删除？"), QStringLiteral("提示"), this))
        return;
    const QString stored = item->data(kStoredNameRole).toString();
    const QString sheet = m_sheetOf ? m_sheetOf() : QString();
    // The row goes first: a file without its row is harmless, a row without its file is not.
    if (!DMOD->Exec(QStringLiteral("delete from tb_ppr_attachment where iid = ? and fieldType = ? and SCX_ID = ? "
                                   "and NFIleName = ?"),
                    {m_iidOf ? m_iidOf() : QString(), m_kind, sheet, stored})) {
        Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"), this);
        return;
    }
    // The file goes only after its row is gone, and the item last; deleting a QListWidgetItem also
    // takes it out of its list.
    RemoveAttachmentFiles({stored});
    delete item;
}

void TExplanationList::showMenu(const QPoint &pos)
{
    QListWidgetItem *item = m_list->itemAt(pos);
    // A right-click on empty space shows no menu.
    if (!item)
        return;
    m_list->setCurrentItem(item);
    QMenu menu(this);
    // The actions capture the item, which is still in the list while the modal menu runs.
    menu.addAction(QStringLiteral("另存附件"), this, [this, item] { SaveItemAs(item); });
    menu.addAction(QStringLiteral("删除附件"), this, [this, item] { DeleteItem(item); });
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

void TExplanationList::LoadSheet(const QList<TExplanationList *> &lists, const QString &iid, const QString &sheetNo)
{
    // Every list is cleared first, so an empty id or sheet number leaves all of them empty.
    for (TExplanationList *l : lists)
        l->clear();
    if (iid.isEmpty() || sheetNo.isEmpty())
        return;
    QSqlQuery q = DMOD->Select(QStringLiteral("select fieldType, OFileName, NFIleName from tb_ppr_attachment "
                                              "where iid = ? and SCX_ID = ? order by fieldType asc"),
                               {iid, sheetNo});
    // isActive guards against a failed select; rows whose kind matches no given list are dropped.
    while (q.isActive() && q.next())
        for (TExplanationList *l : lists)
            if (l->kind() == q.value(0).toString())
                l->addItem(q.value(1).toString(), q.value(2).toString());
}
