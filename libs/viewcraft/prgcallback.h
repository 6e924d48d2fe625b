#pragma once
// Relays the progress of a long computation that keeps the GUI thread busy (the automatic
// support run) as the signal UpdatePercentive, then lets the event loop run once so that a
// progress dialog connected to the signal repaints. The receiver is connected directly and has
// run before the events are processed. Percentages go out as the computation reports them.
//
// Header only and exported by no library: every library that uses the relay compiles its own
// meta-object. Created without a parent; its creator deletes it once the computation no
// longer calls it.

#include "callbackfunc.h"

#include <QCoreApplication>
#include <QObject>

// The support engine's progress interface, under the name the relay's meta-object casts to.
using CallBackFunc = MV_AutoSupport::CallBackFunc;

class prgCallback : public QObject, public CallBackFunc {
    Q_OBJECT

public:
    prgCallback() : QObject(nullptr) {}

    void SetProgress(int percent) override
    {
        emit UpdatePercentive(percent);
        QCoreApplication::processEvents();
    }
    // Kept for the computation's caller; nothing is emitted.
    void SetFlag(bool value) override { mFlag = value; }
    bool flag() const { return mFlag; }

signals:
    void UpdatePercentive(int percent);

private:
    bool mFlag = false;
};
