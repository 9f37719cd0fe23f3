#pragma once
// How the tables of one kind of record (a registration, a report) hang together.
// Each workflow declares its tables once; the cascade delete, the data packages
// and the backups read that declaration. The columns are not declared: they are
// the schema's (TDMOD::Columns).

#include <QList>
#include <QString>
#include <QStringList>

struct TTableDecl {
    QString table;         // database table, lower case ("tb_dj_05_fs")
    QString element;       // its element in a data package, as written there ("tb_dj_05_FS")
    QString title;         // the part of the record it holds ("登记申请表"); empty for sub-tables
    QString parentKey;     // column tying a row to its parent's row ("scxhx"); empty: the record's iid alone
    QString orderBy;       // order of its rows ("FL, XH"); empty: as the database returns them
    bool single = false;   // at most one row per record
    bool attachments = false; // its rows name the record's attached files
    QList<TTableDecl> subs;   // its sub-tables, in their order

    // A table whose package element is spelt `element`; the table is its lower case.
    static TTableDecl Of(const char *element, const char *title = "");
    TTableDecl &key(const char *column);
    TTableDecl &order(const char *columns);
    TTableDecl &oneRow();
    TTableDecl &holdsAttachments();
    TTableDecl &sub(const TTableDecl &table);
};

using TTableDecls = QList<TTableDecl>;

// Every table of the declaration, each parent before its sub-tables.
QStringList TableNames(const TTableDecls &tables);
// The table that lists the record's attached files; empty when there is none.
QString AttachmentTable(const TTableDecls &tables);
// The table among `tables` (not their sub-tables) whose element or table name is
// `name`, without regard to case; null when none is.
const TTableDecl *FindTable(const TTableDecls &tables, const QString &name);
const TTableDecl *FindTable(const TTableDecls &tables, QLatin1StringView name);
