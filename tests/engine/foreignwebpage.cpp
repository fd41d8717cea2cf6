// A browser module built for another version of the interface: the embedded
// browser must refuse it before loading it.
#include <QObject>
#include <QtPlugin>

class ForeignWebPageModule : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.grindolet.WebPageModule/0")
};

#include "foreignwebpage.moc"
