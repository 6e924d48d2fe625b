#pragma once
// The machine file: one printer model as the INI group "machine". The sliced-file plugins read
// and write the same group, so the keys and their decimals are fixed.

#include "lcdmachine.h"

#include <QString>

class LcdMachineFile {
public:
    // A missing or unreadable file, or a missing key, reads as row 0 of LcdMachineTypes; a value
    // that is not a number reads as 0.
    static LcdMachine Read(const QString& path);
    // Keeps the file's other groups and keys; a file that cannot be written stays as it was and
    // gives false.
    static bool Write(const QString& path, const LcdMachine& machine);
};
