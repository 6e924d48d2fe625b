#pragma once
// Diagnostics of the filament engine; switch them on with QT_LOGGING_RULES="orl.extrudo.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcExtrudo)
