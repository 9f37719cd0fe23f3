// The floor of the start-up benchmark: a bare Qt window that opens one database
// connection before it shows, and prints when it is shown, the way the program
// does with --measure-startup.
//
//   bench_bare_window PORT
//   bench_text_window PORT   the same window with one line of Chinese text in it
//                            (built with WINDOW_TEXT): the least any window showing
//                            text pays before it is shown - reading the font
//                            configuration, listing the fonts, loading a Latin font
//                            and the Chinese one it falls back to, shaping the line

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int port = app.arguments().value(1).toInt();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port);
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(QStringLiteral("whp"));
    if (!db.open()) {
        std::fprintf(stderr, "no connection on port %d\n", port);
        return 1;
    }
    QMainWindow window;
#ifdef WINDOW_TEXT
    window.setCentralWidget(new QLabel(QStringLiteral("企业申请登记"), &window));
#endif
    window.resize(1280, 800);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::printf("shown-at-epoch-ms=%lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
