#pragma once
// Diagnostics of the hollowing tool; switch them on with QT_LOGGING_RULES="orl.hollower.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHollower)
