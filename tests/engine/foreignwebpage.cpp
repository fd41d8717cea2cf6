// A browser module built for another version of the program: the embedded
// browser must refuse it before any of its code runs. Its static initialiser
// leaves a mark in the environment should it ever run.
#include <QObject>
#include <QtPlugin>
#include <cstdlib>

namespace {

const bool kMarked = [] {
    setenv("GRINDOLET_FOREIGN_WEBPAGE_RAN", "1", 1);
    return true;
}();

}  // namespace

class ForeignWebPageModule : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.grindolet.WebPageModule/" GRINDOLET_OTHER_VERSION)
public:
    bool marked() const { return kMarked; }
};

#include "foreignwebpage.moc"
