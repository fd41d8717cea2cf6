// A browser module of another interface version: the embedded browser must
// refuse it before any of its code runs. Its static initialiser leaves a mark
// in the environment should it ever run.
#include <QObject>
#include <QtPlugin>
#include <cstdlib>

#include "engine/webpageview.h"

namespace {

const bool kMarked = [] {
    setenv("GRINDOLET_FOREIGN_WEBPAGE_RAN", "1", 1);
    return true;
}();

}  // namespace

class ForeignWebPageModule : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID GRINDOLET_WEBPAGEMODULE_IID ".1")
public:
    bool marked() const { return kMarked; }
};

#include "foreignwebpage.moc"
