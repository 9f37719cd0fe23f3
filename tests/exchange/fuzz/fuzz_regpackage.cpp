// Fuzzes the registration package reader (the zip and DataInfo.XML) over mutated
// real packages. Whatever a package holds, opening it must end without crashing
// or hanging, must write nothing outside its unpack folder, and a package it
// accepts must leave its header complete as read.
//
//   fuzz_regpackage SECONDS SEED.zip...   mutate the seeds for SECONDS; findings go
//                                         to ./finding-N.zip
//   fuzz_regpackage FILE.zip...           open each file once (the seeds, a finding)
//
// The whole document is also read through to its end, as an import reads it.
// Mutations: bytes of the zip itself; bytes and tokens of DataInfo.XML, zipped
// again; entry names that step out, are absolute or repeat.

#include "RegistrationPackage.h"
#include "ShareCommon.h"
#include "XmlByteReader.h"
#include "ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <zip.h>

namespace {

// One zip member: its raw name bytes and its data; writeZip treats a name ending in '/' as a
// directory.
struct Entry {
    QByteArray name;
    QByteArray data;
};

// Reads every member of an in-memory zip; an archive libzip cannot open gives an empty list, and
// members that fail to stat or exceed 64 MiB are skipped. The buffer source does not own bytes
// (last argument 0), so bytes must outlive za; zip_discard closes without writing anything back.
QList<Entry> readZip(const QByteArray &bytes)
{
    QList<Entry> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    if (!za) {
        // When opening fails the source stays with the caller, so it is freed here.
        if (src)
            zip_source_free(src);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || st.size > (64u << 20))
            continue;
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        out << Entry{QByteArray(st.name), data};
    }
    zip_discard(za);
    return out;
}

// Rebuilds the archive at path from scratch. Names are stored raw, so names that step out, are
// absolute or repeat go in exactly as given.
bool writeZip(const QString &path, const QList<Entry> &entries)
{
    QFile::remove(path);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const Entry &e : entries) {
        if (e.name.endsWith('/')) {
            zip_dir_add(za, e.name.constData(), ZIP_FL_ENC_RAW);
            continue;
        }
        // libzip takes the copy (last argument 1) and frees it; the extra byte keeps an empty
        // member from asking malloc for zero bytes.
        void *copy = malloc(size_t(e.data.size()) + 1);
        memcpy(copy, e.data.constData(), size_t(e.data.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(e.data.size()), 1);
        // When adding fails the source is still ours, so it is freed here.
        if (zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW) < 0)
            zip_source_free(src);
    }
    return zip_close(za) == 0;
}

QRandomGenerator &rng()
{
    // Fixed seed: every run draws the same sequence of mutations.
    static QRandomGenerator r(20261214);
    return r;
}

int below(int n)
{
    // A number in [0, n); 0 when n is 0 or less, so empty inputs never reach bounded(0).
    return n <= 0 ? 0 : int(rng().bounded(n));
}

// Pieces mutateBytes inserts: entity declarations, other encodings, tags of registration tables,
// attachment names that step out, stray and byte-order-mark bytes, out-of-range numbers and
// duplicate attributes.
const char *const kTokens[] = {
    "<!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>", "<!ENTITY a \"aaaaaaaaaa\">", "&x;", "&amp;", "&#0;",
    "&#x110000;", "<![CDATA[", "]]>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "encoding=\"GB2312\"",
    "encoding=\"no-such\"", "<tb_dj_05 TabName=\"t\">", "</tb_dj_05>", "<tb_dj_05_cp>", "</tb_dj_05_cp>",
    "<tb_attachment><NFIleName>../../x</NFIleName></tb_attachment>", "<NFIleName>a/b</NFIleName>", "<iid>",
    "</iid>", "<header>", "</header>", "<data>", "</data>", "</root>", "\x81", "\xFF\xFE", "\xEF\xBB\xBF",
    "1E308", "-1E-400", "NaN", "<scnl>1e99999</scnl>", "<x a=\"1\" a=\"2\">", "\t\n\r", "<>", "</>",
};

QByteArray mutateBytes(QByteArray b)
{
    // One to eight edits. Positions run up to size, so an insertion can append; the flip and
    // replace cases skip that position.
    const int n = 1 + below(8);
    for (int i = 0; i < n; ++i) {
        const int at = below(int(b.size()) + 1);
        switch (below(6)) {
        case 0:
            if (at < b.size())
                b[at] = char(b[at] ^ char(1 << below(8)));
            break;
        case 1:
            if (at < b.size())
                b[at] = char(below(256));
            break;
        case 2:
            b.insert(at, char(below(256)));
            break;
        case 3:
            b.remove(at, 1 + below(16));
            break;
        case 4: {
            const char *t = kTokens[below(int(sizeof kTokens / sizeof *kTokens))];
            b.insert(at, t);
            break;
        }
        default: {
            // Repeats a piece: deep nesting and long values.
            const int from = below(int(b.size()));
            // With an empty input both from and the piece are empty, so nothing is inserted.
            const QByteArray piece = b.mid(from, 1 + below(64));
            b.insert(at, piece.repeated(1 + below(64)));
            break;
        }
        }
    }
    return b;
}

QList<Entry> mutateEntries(QList<Entry> entries)
{
    // Adds one member: a name that steps out, an absolute path, a second lower-case datainfo.xml
    // holding a mutated copy of the first member's data (empty when there are no members), or a
    // long name under Attr/.
    switch (below(4)) {
    case 0:
        entries << Entry{"Attr/../../escaped.txt", "x"};
        break;
    case 1:
        entries << Entry{"/tmp/solvanter-fuzz-escaped.txt", "x"};
        break;
    case 2:
        entries << Entry{"datainfo.xml", mutateBytes(entries.value(0).data)};
        break;
    default:
        entries << Entry{"Attr/" + QByteArray(below(300) + 1, 'a'), QByteArray(below(1000), 'b')};
        break;
    }
    return entries;
}

[[noreturn]] void broken(const QByteArray &package, const char *what)
{
    // Counts findings within this run; abort ends the process, so the first finding is
    // finding-1.zip in the working folder.
    static int n = 0;
    const QString name = QStringLiteral("finding-%1.zip").arg(++n);
    QFile f(name);
    // Written out before the abort, which would drop what QFile still buffers.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(package);
        f.close();
    }
    std::fprintf(stderr, "property broken: %s (%s)\n", what, qPrintable(name));
    std::abort();
}

// The package being opened, set first thing in openOne so the alarm handler can save it.
QByteArray g_current;

// Runs on SIGALRM, 20 s into one package: saves it as finding-hang.zip, writes straight to
// descriptor 2, and leaves with status 3 through _exit, skipping exit handlers.
void onAlarm(int)
{
    const char msg[] = "hang: one package took over 20 s; the package is finding-hang.zip\n";
    QFile f(QStringLiteral("finding-hang.zip"));
    if (f.open(QIODevice::WriteOnly))
        f.write(g_current);
    (void)!write(2, msg, sizeof msg - 1);
    _exit(3);
}

// Opens one package and checks what it left behind; true when it was accepted.
bool openOne(const QByteArray &package, const QString &scratch)
{
    g_current = package;
    const QString zip = scratch + QStringLiteral("/in.zip");
    QFile f(zip);
    if (!f.open(QIODevice::WriteOnly) || f.write(package) != package.size())
        return false;
    f.close();
    // The alarm covers both the open and the full read below; alarm(0) cancels it.
    alarm(20);
    bool open = false;
    {
        TRegistrationPackage p;
        p.limits.maxTotalBytes = qint64(64) << 20;
        open = p.OpenPackage(zip);
        // An accepted package must have at least one of year, exchange uuid and unit code; all
        // three null is a finding.
        if (open && (p.Header().registYear.isNull() && p.Header().exchUuid.isNull() && p.Header().registUnitCode.isNull()))
            broken(package, "a package accepted without a header");
    }
    // The whole document through the reader the import stores from (the import
    // itself needs a database): it must come to an end, and a fault must say why.
    {
        TZipEntryReader entry;
        QString error;
        // The document member is read directly, capped at 64 MiB; this step is skipped when the
        // package has no such member.
        if (entry.open(zip, QStringLiteral("DataInfo.XML"), qint64(64) << 20, &error) && entry.found()) {
            TXmlByteReader xml([&](char *data, qint64 size, QString *e) { return entry.read(data, size, e); });
            TXmlByteReader::Token t = TXmlByteReader::StartElement;
            // Reads tokens until the end or a fault; a reader that never gets there is caught by
            // the alarm.
            while (t != TXmlByteReader::EndDocument && t != TXmlByteReader::Invalid)
                t = xml.next();
            if (t == TXmlByteReader::Invalid && xml.errorText().isEmpty())
                broken(package, "a faulty document without a message");
        }
    }
    alarm(0);
    // Checked after every package, so an escape is pinned on the package that made it; these are
    // the places the escaping members added by mutateEntries are looked for.
    if (QFileInfo::exists(QStringLiteral("/tmp/solvanter-fuzz-escaped.txt"))
        || QFileInfo::exists(scratch + QStringLiteral("/escaped.txt"))
        || QFileInfo::exists(scratch + QStringLiteral("/work/escaped.txt")))
        broken(package, "a file written outside the unpack folder");
    return open;
}

} // namespace

// If the first argument is not a number, every argument is a package opened once; otherwise it is
// the run time in seconds and the rest are seeds.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    InitSystemInfo(scratch.path());
    std::signal(SIGALRM, onAlarm);
    QStringList args = app.arguments().mid(1);
    bool ok = false;
    const int seconds = args.value(0).toInt(&ok);
    if (!ok) {
        for (const QString &file : std::as_const(args)) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            openOne(f.readAll(), scratch.path());
        }
        // Counts every argument; a package that was refused still counts as opened.
        std::printf("%lld packages opened\n", static_cast<long long>(args.size()));
        return 0;
    }
    QList<QByteArray> seeds;
    for (const QString &file : args.mid(1)) {
        QFile f(file);
        // Unreadable seeds are skipped; with none left the run ends with status 1.
        if (f.open(QIODevice::ReadOnly))
            seeds << f.readAll();
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seeds\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    long long runs = 0, accepted = 0;
    const QString mutated = scratch.path() + QStringLiteral("/mutated.zip");
    while (clock.elapsed() < qint64(seconds) * 1000) {
        const QByteArray &seed = seeds.at(below(int(seeds.size())));
        QByteArray package;
        // A third of the runs mutate the zip bytes themselves; the rest mutate each DataInfo.XML
        // member (name matched in any case) and zip again, and a quarter of those also get an
        // extra member.
        if (below(3) == 0) {
            package = mutateBytes(seed);
        } else {
            QList<Entry> entries = readZip(seed);
            for (Entry &e : entries)
                if (e.name.compare("DataInfo.XML", Qt::CaseInsensitive) == 0)
                    e.data = mutateBytes(e.data);
            if (below(4) == 0)
                entries = mutateEntries(entries);
            // A package that could not be zipped again is not counted as a run.
            if (!writeZip(mutated, entries))
                continue;
            QFile f(mutated);
            f.open(QIODevice::ReadOnly);
            package = f.readAll();
        }
        if (openOne(package, scratch.path()))
            ++accepted;
        ++runs;
        // Progress line every 1000 packages.
        if (runs % 1000 == 0)
            std::printf("%lld packages in %lld s\n", runs, static_cast<long long>(clock.elapsed() / 1000));
    }
    std::printf("done: %lld packages in %d s (%lld accepted), no finding\n", runs, seconds, accepted);
    return 0;
}
