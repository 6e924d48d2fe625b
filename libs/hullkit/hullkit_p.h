#pragma once
// Diagnostics of the hull library; switch them on with QT_LOGGING_RULES="orl.hullkit.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHullKit)
