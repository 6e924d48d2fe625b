#pragma once
// Diagnostics of the drain-hole tool; switch them on with QT_LOGGING_RULES="orl.vtkdrill.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVtkDrill)
