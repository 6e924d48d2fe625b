#pragma once
// The engine's settings, a plain record persisted in the application's settings store under
// group "GCodeSettings", each field under its own name.
//
// The record built by the default constructor loads the store and saves it again when it is
// destroyed; copies are plain values that neither load nor save, so a stage may take one as
// data without writing the store behind the engine's back. Assigning to the loaded record
// changes what it saves.

#include "extrudo_global.h"

#include <QObject>
#include <QStringList>

class EXTRUDO_EXPORT KelSettings {
    Q_GADGET
public:
    enum SupportMode { NoSupport = 0, OuterSupport = 1, InnerSupport = 2, AllSupport = 3, SmartSupport = 4 };
    Q_ENUM(SupportMode)
    // The order in which the wall loops of a part are printed.
    enum ShellsOrder {
        Inner_Inter_Outer = 0,
        Inner_Outer_Inter = 1,
        Inter_Inner_Outer = 2,
        Inter_Outer_Inner = 3,
        Outer_Inter_Inner = 4,
        Outer_Inner_Inter = 5
    };
    Q_ENUM(ShellsOrder)

    KelSettings();
    KelSettings(const KelSettings &other) = default;
    KelSettings &operator=(const KelSettings &other) = default;
    ~KelSettings();

    // The width of one extruded line: the larger of layer height and nozzle diameter.
    float lineWidth() const;

    static QStringList defaultStartGCode();
    static QStringList defaultEndGCode();

    float thickness = 0.2f;          // mm, layer height
    int rotateAngle = 0;             // degrees, persisted only
    int startAngle = 45;             // degrees, persisted only
    float minValidArea = 3.0f;       // square micrometres; smaller region paths are dropped
    float diameterFilament = 1.75f;  // mm
    float diameterNozzle = 0.4f;     // mm
    QStringList startGCode;          // each line ends with a line feed
    QStringList endGCode;            // each line ends with a line feed
    float infillDensity = 0.08f;     // fraction
    float toolTemp = 190;            // degrees Celsius
    float bedTemp = 60;              // degrees Celsius
    ShellsOrder sheelOrder = Inner_Outer_Inter;
    int shellsSize = 3;              // wall loops per part
    int coverShellSize = 4;          // solid cover layers
    SupportMode supportMode = NoSupport;
    float gapOfSupportMesh = 0.35f;  // mm between support and model
    float supportDensity = 0.1f;     // fraction
    float supportThickness = 0.35f;  // extrusion factor of support above the first layer
    float supportSizeChange = 2.0f;  // mm growth of support regions
    float supportConnect = 2.0f;     // mm over which support regions are joined
    float supportSpeed = 60;         // mm/s, never stored
    float speedDraw = 40;            // mm/s
    float speedTravel = 100;         // mm/s
    float speedBase = 0.37f;         // speed factor of the first layer
    float speedSheel = 0.3f;         // speed factor of the outer wall loops and the skirt
    float innerOffset = 0;           // mm growth of the holes of each layer
    float outerOffset = 0;           // mm growth of the outer boundary of each layer
    float retraThreshold = 1.0f;     // mm of travel above which a travel may retract
    float retraSpeed = 80;           // mm/s
    float retraLength = 6.5f;        // mm
    float retraRestoreSpeed = 80;    // mm/s
    float retraRestoreLength = 6.5f; // mm, persisted only
    float retraZUp = 0;              // mm nozzle lift during a retracted travel
    float skirtDistance = 2.0f;      // mm, never stored

private:
    // Set only in the record that loaded the store; copying neither passes it on nor clears it.
    struct Persistence {
        Persistence() = default;
        explicit Persistence(bool on) : on(on) {}
        Persistence(const Persistence &) {}
        Persistence &operator=(const Persistence &) { return *this; }
        bool on = false;
    };

    void load();
    void save() const;

    Persistence m_persistence;
};
