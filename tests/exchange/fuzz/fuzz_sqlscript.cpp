// Fuzz target of the SQL-script reader. Whatever the bytes, the reader must end
// without crashing or hanging, and a script it accepts must hold only rows of the
// allowed tables, each with as many values as columns; written out again (names
// and values quoted the way the program writes them) it must read back to the
// very same rows.
//
// Built with clang's libFuzzer by run_fuzz.sh; built with any compiler without
// SOLVANTER_LIBFUZZER it replays the files named on its command line (the seeds,
// a crash found earlier).

#include "SqlScript.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>

namespace {

QList<TScriptInsert> readAll(const QByteArray &bytes, const TScriptRules &rules, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TSqlScriptReader reader(&buffer, rules);
    QList<TScriptInsert> out;
    TScriptInsert insert;
    while (reader.next(&insert))
        out << insert;
    *error = reader.error();
    return out;
}

[[noreturn]] void broken(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "property broken: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.typeId() == b.typeId() && a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

void check(const QByteArray &bytes, bool definitions)
{
    TScriptRules rules;
    rules.tables = {QStringLiteral("tb_ppr_00"), QStringLiteral("tb_ppr_01_sub"), QStringLiteral("tb_dj_00")};
    rules.definitions = definitions;
    QString error;
    const QList<TScriptInsert> inserts = readAll(bytes, rules, &error);
    if (!error.isEmpty())
        return;
    QString again = QStringLiteral("SET NAMES utf8mb4;\n");
    for (const TScriptInsert &in : inserts) {
        if (!rules.tables.contains(in.table))
            broken("table outside the rules", in.table);
        if (in.columns.isEmpty() || in.rows.isEmpty())
            broken("insert without columns or rows");
        QStringList names;
        for (const QString &c : in.columns)
            names << SqlName(c);
        QStringList tuples;
        for (const QVariantList &row : in.rows) {
            if (row.size() != in.columns.size())
                broken("row and columns disagree");
            QStringList values;
            for (const QVariant &v : row) {
                if (!v.isNull() && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
                    broken("value of another type");
                values << SqlLiteral(v);
            }
            tuples << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        again += QStringLiteral("INSERT INTO %1 (%2) VALUES %3;\n")
                     .arg(SqlName(in.table), names.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
    }
    const QList<TScriptInsert> back = readAll(again.toUtf8(), rules, &error);
    if (!error.isEmpty())
        broken("written out, not read back:", error);
    if (back.size() != inserts.size())
        broken("written out, a different number of inserts");
    for (int i = 0; i < back.size(); ++i) {
        if (back[i].table != inserts[i].table || back[i].columns != inserts[i].columns
            || back[i].rows.size() != inserts[i].rows.size())
            broken("written out, a different insert", inserts[i].table);
        for (int r = 0; r < back[i].rows.size(); ++r)
            for (int c = 0; c < back[i].rows[r].size(); ++c)
                if (!sameValue(back[i].rows[r][c], inserts[i].rows[r][c]))
                    broken("written out, a different value", inserts[i].rows[r][c].toString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(bytes, false);
    check(bytes, true);
    return 0;
}

#ifndef SOLVANTER_LIBFUZZER
int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const QByteArray bytes = f.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%d passed, 0 failed\n", argc - 1);
    return 0;
}
#endif
