#pragma once
// Diagnostics of the mesh builders; switch them on with QT_LOGGING_RULES="orl.shapesmith.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShapeSmith)
