#include "layerviewlog_p.h"

// Debug lines are off unless the user asks for them ("orl.layerview.debug=true").
Q_LOGGING_CATEGORY(lcLayerView, "orl.layerview", QtInfoMsg)
