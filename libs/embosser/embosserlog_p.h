#pragma once
// Diagnostics of the text embossing; switch them on with QT_LOGGING_RULES="orl.embosser.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEmbosser)
