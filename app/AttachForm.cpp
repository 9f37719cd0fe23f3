/*
 * Dialog listing the files attached to one record, keyed by iid, kind and sub-key, and running the
 * upload, open, save-as and delete commands on them. LoadAttachments fills the list from
 * tb_attachment, and each item shows the user's file name. Each item also carries the stored name
 * under kStoredNameRole, which every later command uses to find the content. Uploads go through
 * StoreNewAttachment with a callback that writes the row, opening and saving go through
 * StoredAttachmentPath, and deletion removes the row before the file. The iid, kind and sub-key
 * that LoadAttachments keeps are the keys of every insert and delete, so it must run before any
 * command.
 */
#include "AttachForm.h"
#include "Attachments.h"
#include "DataModule.h"
#include "FileStore.h"
#include "ShareCommon.h"
#include "TextViewer.h"
#include "lib_Common.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Item data role holding the stored name. The displayed text is the user's name, which may repeat
// across items, so only this role identifies the file.
static const int kStoredNameRole = Qt::UserRole + 1;

Tsel_attach_Form::Tsel_attach_Form(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sel_attach_Form"));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("附件信息"), this);
    title->setObjectName(QStringLiteral("title_Label"));
    layout->addWidget(title);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("file_List"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(48, 48));
    m_list->setGridSize(QSize(120, 96));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The custom context menu policy set above makes right-click emit customContextMenuRequested
    // instead of showing a default menu.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &Tsel_attach_Form::OpenItem);
    connect(m_list, &QWidget::customContextMenuRequested, this, &Tsel_attach_Form::showMenu);
    layout->addWidget(m_list, 1);

    auto *pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("path_Edit"));
    m_path->setReadOnly(true);
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("browse_Btn"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &Tsel_attach_Form::browse);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    layout->addLayout(pathRow);

    auto *buttons = new QHBoxLayout;
    m_upload = new QPushButton(QStringLiteral("上传附件"), this);
    m_upload->setObjectName(QStringLiteral("upload_Btn"));
    // Upload stays off until browse puts a path in the read-only box; the textChanged connection
    // below turns it on and off.
    m_upload->setEnabled(false);
    auto *remove = new QPushButton(QStringLiteral("删除附件"), this);
    remove->setObjectName(QStringLiteral("delete_Btn"));
    auto *saveAs = new QPushButton(QStringLiteral("另存附件"), this);
    saveAs->setObjectName(QStringLiteral("saveas_Btn"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("close_Btn"));
    buttons->addStretch();
    for (QPushButton *b : {m_upload, remove, saveAs, close}) {
        // With auto-default off, a focused button does not become the default, so Enter in the
        // dialog triggers neither upload nor delete.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(m_path, &QLineEdit::textChanged, this, [this](const QString &t) { m_upload->setEnabled(!t.isEmpty()); });
    connect(m_upload, &QPushButton::clicked, this, &Tsel_attach_Form::Upload);
    connect(remove, &QPushButton::clicked, this, &Tsel_attach_Form::DeleteSelected);
    connect(saveAs, &QPushButton::clicked, this, &Tsel_attach_Form::SaveSelectedAs);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    setFixedSize(620, 440);
}

void Tsel_attach_Form::Open(QWidget *parent, const QString &caption, const QString &iid, const QString &kind,
                            const QString &subKey)
{
    auto *dialog = new Tsel_attach_Form(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->LoadAttachments(caption, iid, kind, subKey);
    dialog->exec();
}

QListWidgetItem *Tsel_attach_Form::addItem(const QString &label, const QString &storedName)
{
    auto *item = new QListWidgetItem(FileTypeIcon(label, true), label, m_list);
    item->setData(kStoredNameRole, storedName);
    item->setToolTip(label);
    return item;
}

void Tsel_attach_Form::LoadAttachments(const QString &caption, const QString &iid, const QString &kind,
                                       const QString &subKey)
{
    setWindowTitle(caption);
    m_iid = iid;
    m_kind = kind;
    m_subKey = subKey;
    // Clearing first makes a second call replace the list instead of adding to it.
    m_list->clear();
    QSqlQuery q = DMOD->Select(QStringLiteral("select OFileName, NFIleName from tb_attachment "
                                              "where iid = ? and fieldType = ? and SCX_ID = ?"),
                               {iid, kind, subKey});
    // Column 0 is the name shown to the user; column 1 is the stored name, kept as item data.
    while (q.next())
        addItem(q.value(0).toString(), q.value(1).toString());
}

void Tsel_attach_Form::browse()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择需要上传的数据文件"), QString(),
                                                      QStringLiteral("附件文件 (*)"));
    // A cancelled dialog returns empty and leaves any earlier choice in the box.
    if (!path.isEmpty())
        m_path->setText(QDir::toNativeSeparators(path));
}

void Tsel_attach_Form::Upload()
{
    // The box shows native separators, so they are converted back before the path is used.
    const QString source = QDir::fromNativeSeparators(m_path->text());
    if (source.isEmpty())
        return;
    // In folder mode this may already have shown an error box, so nothing more is reported here.
    if (!AttachStoreReady())
        return;
    const QString userName = QFileInfo(source).fileName();
    // Stored names start with the iid and 'E', so iid "42" gives "42E" followed by the stamp and
    // extension. The lambda writes the row for whichever name StoreNewAttachment settles on, so
    // the row and the file agree.
    const QString stored = StoreNewAttachment(m_iid + QLatin1Char('E'), source, [&](const QString &name) {
        return AddAttachment(m_iid, m_kind, m_subKey, SqlText(userName), name);
    });
    if (stored.isEmpty()) {
        Share().ErrorBox(QStringLiteral("添加附件失败！"), QStringLiteral("信息"), this);
        return;
    }
    Share().InfoBox(QStringLiteral("添加附件成功！"), QStringLiteral("信息"), this);
    // The new item gets the same label as the row just written, so it matches what LoadAttachments
    // would show on reopening.
    addItem(SqlText(userName), stored);
    // Clearing the box disables upload again through the textChanged connection.
    m_path->clear();
}

QString StoredAttachmentPath(const QString &storedName, QWidget *owner)
{
    TFileStore &store = AttachStore();
    const auto missing = [owner] {
        Share().WarnBox(QStringLiteral("该附件未能找到！"), QStringLiteral("警告"), owner);
        return QString();
    };
    // Names that are not plain or not in the store get the warning box and an empty result, which
    // callers treat as a stop.
    if (!IsPlainFileName(storedName) || !store.exists(storedName))
        return missing();
    // In folder mode the file is used in place and no copy is made.
    if (!store.inDatabase())
        return AttachDirPath() + QLatin1Char('/') + storedName;
    // The copy keeps the stored name, so the viewer sees its type; it stays while
    // the viewer may hold it and goes with the work folder at the next start.
    const QString dir = SystemInfo().GetAppPath() + QStringLiteral("work/view");
    QString error;
    if (!QDir().mkpath(dir) || !store.readTo(storedName, dir + QLatin1Char('/') + storedName, false, &error))
        return missing();
    return dir + QLatin1Char('/') + storedName;
}

void OpenStoredAttachment(const QString &path, const QString &shownName, QWidget *owner)
{
    // The type comes from the user's name, not the stored one. For a name without an extension,
    // ext becomes ".", for which OpenCommandFor gives empty, so the text viewer is used.
    QString ext = QFileInfo(shownName).suffix();
    ext.prepend(QLatin1Char('.'));
    const QString command = OpenCommandFor(ext);
    // The desktop's own opener is tried first and the registered command only if it fails. Both
    // are skipped when no application is registered for the type.
    if (!command.isEmpty()
        && (QDesktopServices::openUrl(QUrl::fromLocalFile(path)) || RunOpenCommand(command, path)))
        return;
    TTextViewer_Form::ShowFile(path, shownName, owner);
}

QString Tsel_attach_Form::storedFile(QListWidgetItem *item)
{
    return StoredAttachmentPath(item->data(kStoredNameRole).toString(), this);
}

void Tsel_attach_Form::SaveSelectedAs()
{
    QListWidgetItem *item = m_list->currentItem();
    // Acts only on an item that is both current and selected, which showMenu arranges for
    // right-click.
    if (!item || !item->isSelected())
        return;
    const QString stored = storedFile(item);
    if (stored.isEmpty())
        return;
    // The user's name is offered as the default file name.
    const QString target = SaveAttachAs(item->text(), this);
    if (target.isEmpty())
        return;
    if (CopyFileOver(stored, target))
        Share().InfoBox(QStringLiteral("另存文件成功！"), QStringLiteral("信息"), this);
    else
        Share().ErrorBox(QStringLiteral("另存文件失败！"), QStringLiteral("信息"), this);
}

void Tsel_attach_Form::OpenItem(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString stored = storedFile(item);
    if (stored.isEmpty())
        return;
    OpenStoredAttachment(stored, item->text(), this);
}

void Tsel_attach_Form::DeleteSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    if (!Share().AskOkCancel(QStringLiteral("是否要删除？"), QStringLiteral("提示"), this))
        return;
    // All four keys go into the delete, so only the row of this one stored name in this record is
    // removed.
    const QString storedName = item->data(kStoredNameRole).toString();
    // The row goes first: a file without its row is harmless, a row without its file is not.
    if (!DMOD->Exec(QStringLiteral("delete from tb_attachment where iid = ? and fieldType = ? and SCX_ID = ? "
                                   "and NFIleName = ?"),
                    {m_iid, m_kind, m_subKey, storedName})) {
        Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"), this);
        return;
    }
    // Runs only after the row is gone; a failing delete leaves both the row and the file.
    RemoveAttachmentFiles({storedName});
    // Deleting the item also removes it from the list widget.
    delete item;
}

void Tsel_attach_Form::showMenu(const QPoint &pos)
{
    QListWidgetItem *item = m_list->itemAt(pos);
    if (!item)
        return;
    // Making the clicked item current and selected lets the menu's actions, which work on the
    // current selected item, apply to it.
    m_list->setCurrentItem(item);
    item->setSelected(true);
    QMenu menu(this);
    menu.addAction(QStringLiteral("另存附件"), this, &Tsel_attach_Form::SaveSelectedAs);
    menu.addAction(QStringLiteral("删除附件"), this, &Tsel_attach_Form::DeleteSelected);
    // exec blocks until the menu closes, so the stack-allocated menu outlives its use.
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}
