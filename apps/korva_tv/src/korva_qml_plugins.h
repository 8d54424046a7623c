#pragma once

// The QML modules are static libraries: an executable that loads them must import their plugins.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)
Q_IMPORT_QML_PLUGIN(Korva_MeshPlugin)
Q_IMPORT_QML_PLUGIN(Korva_TvPlugin)
