#pragma once
// Table one, part two: environmental management (tb_dj_02).

#include "EntryForm.h"
#include "FormParts.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Ttable_3_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Ttable_3_Form(QWidget *parent = nullptr);

    bool Get_GLJG() const { return m_body.isFirst(); }
    void Set_GLJG(bool on) { m_bodyGate->set(on); }

    // Attachment kinds of the two upload buttons.
    static constexpr const char *kRulesKind = "08";
    static constexpr const char *kArchiveKind = "11";

    TRadioPair m_body, m_rules, m_ledger, m_archive;
    QLineEdit *ED_jgmc, *ed_hbfzr, *ED_jgrs, *ed_dh, *ED_Email;
    QPlainTextEdit *memo_hbzd, *memo_hbda;
    QPushButton *btn_hbzd_attach, *btn_hbda_attach;

public:
    TPrintData printData() override;

protected:
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;

private:
    // Each answer opens its boxes; "no" empties them (and drops the attachments of its kind).
    TGate *m_bodyGate, *m_rulesGate, *m_archiveGate;
    // Drops the registration's attachments of one kind at once (the stored files stay).
    void dropAttachments(const QString &kind);
};
