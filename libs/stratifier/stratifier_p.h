#pragma once
// Diagnostics of the plane-stack slicer; switch them on with QT_LOGGING_RULES="orl.stratifier.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStratifier)
