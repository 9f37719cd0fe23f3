/*
 * Tries each folder in turn and keeps the first module that loads, reports the expected interface
 * version and has every named function.
 */
#include "ProgramModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

TProgramModule::TProgramModule(const QString &name, const char *interfaceFunction, int interface,
                               std::initializer_list<const char *> functions)
{
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef SOLVANTER_MODULE_DIR
    folders << QStringLiteral(SOLVANTER_MODULE_DIR);
#endif
    for (const QString &folder : std::as_const(folders)) {
        QLibrary library(folder + QLatin1Char('/') + name);
        if (!library.load()) {
            // Only the first load error is kept, so a module found nowhere is reported by the
            // error from the program's folder.
            if (m_missing.isEmpty())
                m_missing = library.errorString();
            continue;
        }
        const auto version = reinterpret_cast<TModuleInterfaceFn>(library.resolve(interfaceFunction));
        bool complete = version && version() == interface;
        for (const char *function : functions) {
            const QFunctionPointer f = library.resolve(function);
            complete = complete && f;
            m_functions.insert(QByteArray(function), f);
        }
        // Success drops any error from an earlier folder, which makes IsLoaded true.
        if (complete) {
            m_missing.clear();
            return;
        }
        // A wrong-version or incomplete module leaves no functions behind, and the next folder is
        // tried.
        m_functions.clear();
        m_missing = QStringLiteral("%1 不是本程序这一版本的模块").arg(library.fileName());
    }
}
