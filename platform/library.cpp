#include "platform/library.h"

#include <QJsonObject>
#include <QPluginLoader>
#include <QString>
#include <dlfcn.h>

namespace platform {

void* loadLibrary(const std::string& name, std::string* why) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && why != nullptr) {
        const char* error = dlerror();
        *why = error != nullptr ? error : "it could not be loaded";
    }
    return handle;
}

void* librarySymbol(void* library, const char* name) {
    return library == nullptr ? nullptr : dlsym(library, name);
}

std::string moduleInterface(const std::string& file, std::string* why) {
    // Qt reads the description from the file itself; the module is loaded
    // only by instance() or load(), which this never calls.
    const QPluginLoader loader(QString::fromStdString(file));
    const QString iid = loader.metaData().value("IID").toString();
    if (iid.isEmpty() && why != nullptr) *why = loader.errorString().toStdString();
    return iid.toStdString();
}

QObject* loadModule(const std::string& file, std::string* why) {
    QPluginLoader loader(QString::fromStdString(file));
    QObject* root = loader.instance();
    if (root == nullptr && why != nullptr) *why = loader.errorString().toStdString();
    return root;
}

}  // namespace platform
