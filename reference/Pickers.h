#pragma once
// The thirteen code-list pickers. Each states only how it differs from its base.

#include "CodeListPicker.h"
#include "CodeTreePicker.h"

// Industry classes of GB/T 4754-2011: section, division, group, class.
class Tsel_hy_Form : public TTreePicker
{
    Q_OBJECT
public:
    explicit Tsel_hy_Form(QWidget *parent = nullptr);

protected:
    QString TopStatement() const override;
    bool ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const override;
    TStateNode NodeFrom(const QSqlRecord &record, const TStateNode *parent) const override;
    bool IsLeafChild(const TStateNode &parent, const TStateNode &child) const override;
    bool LocatePath(const QString &code, QStringList *path) override;
    QString NameSearchStatement() const override;
    QString NameSearchCodeColumn() const override { return QStringLiteral("hydm"); }
    bool IsAcceptable(QTreeWidgetItem *item) const override;
};

// Product classes: the tree walks `id`, the code shown and returned is `cpdm`.
class Tsel_cpfl_Form : public TTreePicker
{
    Q_OBJECT
public:
    explicit Tsel_cpfl_Form(QWidget *parent = nullptr);
    QString GetSelCode() const override; // cpdm

protected:
    QString TopStatement() const override;
    bool ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const override;
    TStateNode NodeFrom(const QSqlRecord &record, const TStateNode *parent) const override;
    bool IsLeafChild(const TStateNode &parent, const TStateNode &child) const override;
    bool LocatePath(const QString &code, QStringList *path) override;
    QString NameSearchStatement() const override;
    QString NameSearchCodeColumn() const override { return QStringLiteral("cpdm"); }
    bool IsAcceptable(QTreeWidgetItem *item) const override;
    QString NodeText(const TStateNode &node) const override;
};

// Waste-water treatment methods: groups of two characters, methods of three.
class Tsel_fs_clff_Form : public TTreePicker
{
    Q_OBJECT
public:
    explicit Tsel_fs_clff_Form(QWidget *parent = nullptr);

protected:
    QString TopStatement() const override;
    bool ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const override;
    TStateNode NodeFrom(const QSqlRecord &record, const TStateNode *parent) const override;
    bool LocatePath(const QString &code, QStringList *path) override;
    QString NameSearchStatement() const override;
    QString NameSearchCodeColumn() const override { return QStringLiteral("xh"); }
    bool IsAcceptable(QTreeWidgetItem *item) const override;
};

// Chemical uses: groups of up to two characters, uses of three.
class Tsel_cpyt_Form : public TTreePicker
{
    Q_OBJECT
public:
    explicit Tsel_cpyt_Form(QWidget *parent = nullptr);

protected:
    QString TopStatement() const override;
    bool ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const override;
    TStateNode NodeFrom(const QSqlRecord &record, const TStateNode *parent) const override;
    bool IsLeafChild(const TStateNode &parent, const TStateNode &child) const override;
    bool LocatePath(const QString &code, QStringList *path) override;
    QString NameSearchStatement() const override;
    QString NameSearchCodeColumn() const override { return QStringLiteral("xh"); }
    bool IsAcceptable(QTreeWidgetItem *item) const override;
};

// Receiving water bodies: any depth, each row names its parent.
class Tsel_snst_Form : public TTreePicker
{
    Q_OBJECT
public:
    explicit Tsel_snst_Form(QWidget *parent = nullptr);

protected:
    QString TopStatement() const override;
    bool ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const override;
    TStateNode NodeFrom(const QSqlRecord &record, const TStateNode *parent) const override;
    bool IsLeafChild(const TStateNode &parent, const TStateNode &child) const override;
    bool LocatePath(const QString &code, QStringList *path) override;
    QString NameSearchStatement() const override;
    QString NameSearchCodeColumn() const override { return QStringLiteral("snstdm"); }
    bool IsAcceptable(QTreeWidgetItem *) const override { return true; }
};

// Waste-gas treatment methods: a fixed tree.
class Tsel_fq_cl_Form : public TFixedTreePicker
{
    Q_OBJECT
public:
    explicit Tsel_fq_cl_Form(QWidget *parent = nullptr);
};

// Industrial parks of a province (or all).
class Tsel_gyqu_Form : public TListPicker
{
    Q_OBJECT
public:
    explicit Tsel_gyqu_Form(QWidget *parent = nullptr);
    void LoadList(const QString &parkCode, const QString &regionCode, bool provincial);
};

// Protection target types of the water or the air list.
class Tsel_bhmb_Form : public TListPicker
{
    Q_OBJECT
public:
    explicit Tsel_bhmb_Form(QWidget *parent = nullptr);
    void LoadList(bool water);
};

// Hazard classes of one group: 1 physical, 2 health, 3 environmental.
class Tsel_wxfl_Form : public TListPicker
{
    Q_OBJECT
public:
    explicit Tsel_wxfl_Form(QWidget *parent = nullptr);
    void LoadList(int kind);
};

// Production lines of one registration.
class Tsel_SCX_Form : public TListPicker
{
    Q_OBJECT
public:
    explicit Tsel_SCX_Form(QWidget *parent = nullptr);
    void LoadList(const QString &iid);
};

// Waste-water discharge destinations (fixed list).
class Tsel_fs_pfqx_Form : public TListPicker
{
    Q_OBJECT
public:
    explicit Tsel_fs_pfqx_Form(QWidget *parent = nullptr);
};

// Hazardous-waste utilisation methods (fixed list).
class Tsel_GF_ll_Form : public TListPicker
{
    Q_OBJECT
public:
    explicit Tsel_GF_ll_Form(QWidget *parent = nullptr);
};

// Hazardous-waste disposal methods (fixed list).
class Tsel_GF_CZ_Form : public TListPicker
{
    Q_OBJECT
public:
    explicit Tsel_GF_CZ_Form(QWidget *parent = nullptr);
};
