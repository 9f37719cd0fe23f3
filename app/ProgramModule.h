#pragma once
// Parts of the program built as modules of their own (shared libraries next to
// the executable), loaded when first needed: the Qt libraries they use (Qt
// Charts, Qt Print Support) would otherwise be loaded and relocated before every
// start. A module exports C functions; one of them reports the version of the
// interface it was built with, so that a module of another build is refused
// instead of called with arguments it does not expect.

#include <QFunctionPointer>
#include <QHash>
#include <QString>

#include <initializer_list>

// What every module exports under the name given as `interfaceFunction`.
extern "C" {
using TModuleInterfaceFn = int (*)();
}

class TProgramModule
{
public:
    // name: the module's file name without "lib" and ".so" (solvanter_charts);
    // interfaceFunction returns `interface`; `functions` must all be there.
    // Looked for in the program's folder, then (a program run in the build tree,
    // such as the tests) where the build puts the modules.
    TProgramModule(const QString &name, const char *interfaceFunction, int interface,
                   std::initializer_list<const char *> functions);
    bool IsLoaded() const { return m_missing.isEmpty(); }
    // Why the module is not loaded.
    QString Missing() const { return m_missing; }
    // One of the functions named at construction; null when the module is not loaded.
    template <typename F>
    F Function(const char *name) const
    {
        return reinterpret_cast<F>(m_functions.value(QByteArray(name)));
    }

private:
    QHash<QByteArray, QFunctionPointer> m_functions;
    QString m_missing;
};
