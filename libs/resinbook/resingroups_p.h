#pragma once
// The two resin groups of an INI file ("resinProperty" and "resinParameter"), shared by the
// resin templates and the slice-parameter files so that a file is opened by one settings object.

#include "resinpara.h"

class QSettings;

namespace ResinGroups {

// Reads the two groups over para; a missing key keeps the field's value rounded to the key's
// decimals. The settings must be at the top level.
void read(QSettings& settings, ResinPara& para);
void write(QSettings& settings, const ResinPara& para);

} // namespace ResinGroups
