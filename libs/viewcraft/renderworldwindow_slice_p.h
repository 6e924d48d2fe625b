#pragma once
// Texts of the world window's slicing run, apart so that the tests can read them; translated in
// the window's context.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class WorldSlicing {
    Q_DECLARE_TR_FUNCTIONS(RenderWorldWindow)

public:
    // The estimate shown when a sliced file is written: whole hours and minutes (truncated),
    // the volume in millilitres with three decimals.
    static QString printReport(uint seconds, float volume);
    // The save dialog's filter for the printer's suffixes: Sliced File(*.olk *.olp );;
    static QString suffixFilter(const QStringList &suffixes);
};
