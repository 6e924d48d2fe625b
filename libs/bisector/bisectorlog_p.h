#pragma once
// Diagnostics of the plane cut; switch them on with QT_LOGGING_RULES="orl.bisector.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBisector)
