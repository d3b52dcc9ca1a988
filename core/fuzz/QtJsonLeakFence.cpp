// Qt 5.15's JSON parser (Debian's 5.15.8) loses the nested values of a
// repeated key in an object ({"a":{},"a":1}); the readers cannot avoid it
// short of writing their own JSON parser. The leak checks must still see
// every other block, ours included.
//
// A suppression by function name needs whole allocation stacks (Qt has no
// frame pointers, so the quick unwinder stops at its first frame), and
// recording those on every allocation made the targets some ten times
// slower. Instead this definition of QJsonDocument::fromJson stands in for
// Qt's in the targets (the readers are linked into them, and the core's
// library takes it from the program as any library's symbol): it calls Qt's
// own with the leak checks told to ignore what is allocated meanwhile. That
// is the same set of blocks the suppression named, found without a stack.

#include <QByteArray>
#include <QJsonDocument>

#include <sanitizer/lsan_interface.h>

#include <cstdlib>

#include <dlfcn.h>

QJsonDocument QJsonDocument::fromJson(const QByteArray& json, QJsonParseError* error)
{
    using FromJson = QJsonDocument (*)(const QByteArray&, QJsonParseError*);
    static const FromJson qtFromJson = [] {
        void* symbol = ::dlsym(RTLD_NEXT, "_ZN13QJsonDocument8fromJsonERK10QByteArrayP15QJsonParseError");
        if (!symbol)
            std::abort();
        return reinterpret_cast<FromJson>(symbol);
    }();
    __lsan::ScopedDisabler ignoreWhatQtLoses;
    return qtFromJson(json, error);
}
