#pragma once
// Tsel_attach_Form: the attachments of one registration, of one kind and
// sub-key. Uploads, copies out, opens and deletes attached files.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// A local file holding an attachment's stored content, to open or copy: the file
// in the attachment folder, or a copy under the work folder when the content is
// in the database; otherwise "该附件未能找到！" (警告) and empty.
QString StoredAttachmentPath(const QString &storedName, QWidget *owner);
// Opens a stored copy with the desktop's application for the type of `shownName`
// (the name the user gave the file) or, without one, in the program's text viewer.
void OpenStoredAttachment(const QString &path, const QString &shownName, QWidget *owner);

class Tsel_attach_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Tsel_attach_Form(QWidget *parent = nullptr);

    void LoadAttachments(const QString &caption, const QString &iid, const QString &kind, const QString &subKey);

    // Creates the dialog, lists the attachments and shows it modally; it frees itself when closed.
    static void Open(QWidget *parent, const QString &caption, const QString &iid, const QString &kind,
                     const QString &subKey);

    QListWidget *fileList() const { return m_list; }
    QLineEdit *pathBox() const { return m_path; }

    // The commands, also reached through the buttons and the list's menu.
    void Upload();
    void SaveSelectedAs();
    void OpenItem(QListWidgetItem *item);
    void DeleteSelected();

private:
    void browse();
    void showMenu(const QPoint &pos);
    // Full path of the item's stored copy when it is there; otherwise says so and gives empty.
    QString storedFile(QListWidgetItem *item);
    QListWidgetItem *addItem(const QString &label, const QString &storedName);

    QString m_iid;
    QString m_kind;
    QString m_subKey;
    QListWidget *m_list = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_upload = nullptr;
};
