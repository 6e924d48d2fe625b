#pragma once
// Shared by the mouse tools' sources: their diagnostics category, debug lines off by default.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTools)
