#pragma once
// The program's own plain-text viewer: opens a file whose type no desktop
// application is registered for.

#include <QDialog>

class QPlainTextEdit;

class TTextViewer_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TTextViewer_Form(QWidget *parent = nullptr);
    // Shows the file as text (UTF-8, or GBK when it is not valid UTF-8).
    bool LoadFile(const QString &path, const QString &title);
    QString text() const;

    // Opens a viewer window of its own for the file; it frees itself when closed.
    static TTextViewer_Form *ShowFile(const QString &path, const QString &title, QWidget *parent = nullptr);

private:
    QPlainTextEdit *m_text = nullptr;
};
