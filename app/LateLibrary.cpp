/*
 * Loads one shared library at most once per object and resolves its functions by name, ending the
 * program when a function cannot be had.
 */
#include "LateLibrary.h"

#include <QtGlobal>

#include <dlfcn.h>

bool TLateLibrary::Load(QString *error)
{
    std::call_once(m_once, [this] {
        // With RTLD_NOLOAD, dlopen only finds a library already in the process, so a null handle
        // here means no one loaded it yet.
        const int flags = RTLD_NOW | RTLD_LOCAL | (m_when == TWhen::AlreadyLoaded ? RTLD_NOLOAD : 0);
        m_handle = dlopen(m_soName, flags);
        if (m_handle)
            return;
        if (m_when == TWhen::AlreadyLoaded) {
            m_error = QStringLiteral("程序所需的 %1 尚未由数据库驱动载入（驱动使用的客户端库与程序不同）")
                          .arg(QString::fromLatin1(m_soName));
        } else {
            const char *reason = dlerror();
            m_error = QStringLiteral("无法载入程序所需的 %1：%2")
                          .arg(QString::fromLatin1(m_soName), QString::fromLocal8Bit(reason ? reason : ""));
        }
    });
    // Later calls skip the lambda and report the handle and message stored by the first one.
    if (!m_handle && error)
        *error = m_error;
    return m_handle != nullptr;
}

void *TLateLibrary::Function(const char *name)
{
    if (!Load())
        qFatal("%s", qUtf8Printable(m_error));
    void *f = dlsym(m_handle, name);
    if (!f)
        qFatal("%s has no function %s: the installed library is not the one the program was built with", m_soName,
               name);
    return f;
}
