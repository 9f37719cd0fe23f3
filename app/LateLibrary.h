#pragma once
// C libraries loaded when the program first needs them instead of at start.
//
// Every library the executable names is loaded and relocated before main runs,
// one after the other on the only thread there is then. The zip, spreadsheet
// and database client libraries, with the cryptography library all three pull
// in, cost several milliseconds of every start, though most sessions open no
// package and write no spreadsheet, and the database client is loaded anyway,
// by Qt's driver, on a thread of its own while the window is built. Their
// functions are looked up by name at the first call instead, typed by the
// library's own header:
//
//   static LATE_LIBRARY(ZipLibrary, "libzip.so.4", OnFirstUse)
//   namespace zipapi { LATE_FUNCTION(ZipLibrary, zip_open) }
//   zip_t *za = zipapi::zip_open(path, flags, &code);
//
// A caller checks Load() where a user action starts, to say clearly that the
// library cannot be loaded. A function missing from a library that did load
// means an installation unlike the one the program was built against; the
// program stops, naming the function and the library.

#include <QString>

#include <atomic>
#include <mutex>

class TLateLibrary
{
public:
    enum class TWhen {
        OnFirstUse,     // loaded by the first call
        AlreadyLoaded,  // only found when something else (Qt's driver) loaded it
    };
    // soName: the file name the linker would have recorded, e.g. "libzip.so.4".
    TLateLibrary(const char *soName, TWhen when) : m_soName(soName), m_when(when) {}
    TLateLibrary(const TLateLibrary &) = delete;
    TLateLibrary &operator=(const TLateLibrary &) = delete;

    // Loads the library once; false, with the reason, when it cannot be.
    bool Load(QString *error = nullptr);
    // The function's address; the program stops when it cannot be found.
    void *Function(const char *name);

private:
    const char *m_soName;
    TWhen m_when;
    std::once_flag m_once;
    void *m_handle = nullptr;
    QString m_error;
};

template <typename F>
class TLateFunction;

template <typename R, typename... A>
class TLateFunction<R(A...)>
{
public:
    using TPointer = R (*)(A...);
    constexpr TLateFunction(TLateLibrary &(*library)(), const char *name) : m_library(library), m_name(name) {}

    R operator()(A... args) const
    {
        TPointer f = m_function.load(std::memory_order_acquire);
        if (!f) {
            f = reinterpret_cast<TPointer>(m_library().Function(m_name));
            m_function.store(f, std::memory_order_release);
        }
        return f(args...);
    }

private:
    TLateLibrary &(*m_library)();
    const char *m_name;
    mutable std::atomic<TPointer> m_function{nullptr};
};

// Defines `TLateLibrary &function()`, the one object for the library soName.
#define LATE_LIBRARY(function, soName, when) \
    TLateLibrary &function() \
    { \
        static TLateLibrary library(soName, TLateLibrary::TWhen::when); \
        return library; \
    }

// Declares `name` in the current namespace as a callable with the signature of
// the C function ::name, found in library() at its first call.
#define LATE_FUNCTION(library, name) inline const TLateFunction<decltype(::name)> name{&library, #name};
