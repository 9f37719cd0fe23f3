/*
 * A read-only dialog that shows a text file in a fixed-width, unwrapped editor. ShowFile creates a
 * window that deletes itself on close and calls LoadFile on it. LoadFile reads at most kMaxShown
 * bytes and decodes them as UTF-8, falling back to GBK when the UTF-8 decoder reports an error.
 */
#include "TextViewer.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

// Larger files are shown up to this size: the viewer is for reading, not for data.
static const qint64 kMaxShown = 8 * 1024 * 1024;

TTextViewer_Form::TTextViewer_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("text_viewer_Form"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memo_Text"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close_Btn"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 560);
}

bool TTextViewer_Form::LoadFile(const QString &path, const QString &title)
{
    // The title is set before the open attempt, so it stays even when false is returned.
    setWindowTitle(title);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the first kMaxShown bytes are read; the rest of a larger file is not shown.
    QByteArray bytes = f.read(kMaxShown);
    // NUL bytes become spaces before decoding, so a binary file shows them as blanks.
    bytes.replace('\0', ' ');
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // When the GBK codec isn't available in this Qt build, the text is shown as UTF-8 decoded it,
    // replacement characters included.
    if (utf8.hasError()) {
        QStringDecoder gbk("GBK");
        if (gbk.isValid())
            text = gbk.decode(bytes);
    }
    m_text->setPlainText(text);
    return true;
}

QString TTextViewer_Form::text() const
{
    return m_text->toPlainText();
}

TTextViewer_Form *TTextViewer_Form::ShowFile(const QString &path, const QString &title, QWidget *parent)
{
    auto *viewer = new TTextViewer_Form(parent);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // The window was never shown, so it never gets the close that WA_DeleteOnClose relies on; it
    // is deleted here and the caller gets null.
    if (!viewer->LoadFile(path, title)) {
        delete viewer;
        return nullptr;
    }
    viewer->show();
    return viewer;
}
