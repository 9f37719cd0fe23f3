#include "RecordVersion.h"
#include "DataModule.h"
#include "EntryForm.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QSysInfo>

namespace {

QHash<const TStatusKeeper *, QString> &kinds()
{
    static QHash<const TStatusKeeper *, QString> k;
    return k;
}

// What a form holds: the record its version belongs to, the version, and, during
// and after a write, the version it raised to or why it was refused.
struct FormVersion {
    QString iid;
    qint64 version = 0;
    qint64 raised = 0;
    QString conflict;
};
// Every form that loaded or wrote a record, so a save can move the other pages of
// the same record on.
QHash<const TEntryForm *, FormVersion> &forms()
{
    static QHash<const TEntryForm *, FormVersion> f;
    return f;
}

// The saver: the database account (without the host the server saw) and this
// desk's host name.
const char kRaise[] = "insert into record_version (kind, iid, version, saved_by, saved_host, saved_at) "
                      "%1 on duplicate key update version = record_version.version + 1, "
                      "saved_by = values(saved_by), saved_host = values(saved_host), saved_at = values(saved_at)";
const char kSaver[] = "substring_index(user(), '@', 1), ?, now()";

} // namespace

namespace RecordVersions {

qint64 Stored(const QString &kind, const QString &iid)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select version from record_version where kind = ? and iid = ?"),
                               {kind.toLower(), iid});
    return q.isActive() && q.next() ? q.value(0).toLongLong() : 0;
}

bool CheckAndRaise(const QString &kind, const QString &iid, qint64 held, qint64 *raised, QString *conflict)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select version, saved_by, saved_host, saved_at from record_version "
                                              "where kind = ? and iid = ? for update"),
                               {kind.toLower(), iid});
    if (!q.isActive())
        return false;
    const bool found = q.next();
    const qint64 stored = found ? q.value(0).toLongLong() : 0;
    if (stored != held) {
        const QString host = q.value(2).toString();
        *conflict = QStringLiteral("该记录已于%1由%2%3保存，您的修改未保存，请重新打开该记录。")
                        .arg(q.value(3).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             q.value(1).toString(),
                             host.isEmpty() ? QString() : QStringLiteral("（%1）").arg(host));
        return false;
    }
    if (!Raise(kind, {iid}))
        return false;
    *raised = stored + 1;
    return true;
}

bool Raise(const QString &kind, const QStringList &iids)
{
    // A package of many reports raises them a few hundred to a statement.
    const QString tuple = QStringLiteral("(?, ?, 1, %1)").arg(QLatin1String(kSaver));
    const QString host = QSysInfo::machineHostName();
    for (int first = 0; first < iids.size(); first += 500) {
        const int n = qMin(500, int(iids.size()) - first);
        QVariantList values;
        for (int i = first; i < first + n; ++i)
            values << kind.toLower() << iids.at(i) << host;
        if (!DMOD->Exec(QString::fromLatin1(kRaise).arg(QStringLiteral("values ") + QStringList(QList<QString>(n, tuple)).join(QLatin1Char(','))),
                        values))
            return false;
    }
    return true;
}

bool RaiseAll(const QString &kind)
{
    if (!DMOD->HasTable(kind) || !DMOD->Column(kind, QStringLiteral("iid")))
        return false;
    // The table name is the schema's, checked above.
    return DMOD->Exec(QString::fromLatin1(kRaise).arg(QStringLiteral("select ?, iid, 1, %1 from `%2`")
                                                          .arg(QLatin1String(kSaver), kind.toLower())),
                      {kind.toLower(), QSysInfo::machineHostName()});
}

void SetKind(const TStatusKeeper *keeper, const QString &kind)
{
    kinds().insert(keeper, kind);
}

QString KindOf(const TStatusKeeper *keeper)
{
    return kinds().value(keeper);
}

void TakeFor(const TEntryForm *form)
{
    const QString kind = KindOf(form->opening().status);
    if (kind.isEmpty() || form->iid().isEmpty()) {
        forms().remove(form);
        return;
    }
    FormVersion &v = forms()[form];
    v.iid = form->iid();
    v.version = Stored(kind, v.iid);
    v.conflict.clear();
}

bool LockFor(const TEntryForm *form)
{
    const QString kind = KindOf(form->opening().status);
    if (kind.isEmpty() || form->iid().isEmpty())
        return true;
    FormVersion &v = forms()[form];
    v.conflict.clear();
    v.raised = 0;
    // A record this form did not load (a new one, whose id the form made) is
    // expected to have no version yet.
    if (v.iid != form->iid()) {
        v.iid = form->iid();
        v.version = 0;
    }
    return CheckAndRaise(kind, v.iid, v.version, &v.raised, &v.conflict);
}

void KeepFor(const TEntryForm *form, bool committed)
{
    auto it = forms().find(form);
    if (it == forms().end())
        return;
    if (committed && it->raised > 0) {
        // Pages of the record that were in step with it stay so: only this page changed.
        const QString kind = KindOf(form->opening().status);
        for (auto other = forms().begin(); other != forms().end(); ++other)
            if (other.key() != form && other->iid == it->iid && other->version == it->raised - 1
                && KindOf(other.key()->opening().status) == kind)
                other->version = it->raised;
        it->version = it->raised;
    }
    it->raised = 0;
}

QString ConflictOf(const TEntryForm *form)
{
    return forms().value(form).conflict;
}

void Drop(const TEntryForm *form)
{
    forms().remove(form);
}

} // namespace RecordVersions
