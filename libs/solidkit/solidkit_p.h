#pragma once
// Diagnostics of the geometry core; switch them on with QT_LOGGING_RULES="orl.solidkit.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSolidkit)
