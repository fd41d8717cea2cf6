// The browser module reaching past its interface into the engine's insides.
#include <QWebEngineView>

#include "engine/runeunit.h"
#include "engine/webpageview.h"
