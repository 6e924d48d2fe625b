#pragma once
// Printer models. A model is a masked-LCD printer: its screen (resolution and pixel pitch), the
// margins of the screen that cannot be printed, its build height and the sliced-file suffixes
// it accepts. Every library that sizes a plate, a layer image or a sliced file reads this record.

#include <QMetaType>
#include <QString>

struct LcdMachine {
    QString type;    // model name; also the name of the model's folders, so a valid folder name
    QString suffix;  // accepted sliced-file suffixes without dots, blank-separated; first is the default
    int xRes = 0;    // screen width, pixels
    int yRes = 0;    // screen height, pixels
    float xyPixel = 0;  // pixel pitch along X and Y, micrometres
    int samples = 0;    // largest anti-alias sample count the model offers
    float xBlank = 0;   // unprintable margin along X, mm
    float yBlank = 0;   // unprintable margin along Y, mm
    float zSize = 0;    // build height, mm

    float xSize() const;  // screen width in mm
    float ySize() const;  // screen height in mm
    float xPrintWidth() const;
    float yPrintHeight() const;
    float xyPixelmm() const;
    QString strRes() const;  // "1440x2560"
    int maxSamples() const;

    void setRes(int x, int y);
    void setXyPixel(float pitch);
    void setZsize(float height);
};

// A model's default slicing values. The fields match ResinPara from layerHeight through
// zRetractSpeed in name, type and order, so a row can be copied over a resin to adapt it.
struct SlicePara {
    float layerHeight = 0;    // mm
    float normalExpTime = 0;  // s
    float offTime = 0;        // s
    float bottExpTime = 0;    // s
    int bottLayers = 0;       // layers
    float zLiftHeight = 0;    // mm
    float zLiftSpeed = 0;     // mm/s
    float zRetractSpeed = 0;  // mm/s
};

// The built-in models. Row 0 is the default of every reader; row 7 ("Custom") is the model whose
// values the user may change in its machine file (the row itself never changes).
extern const LcdMachine LcdMachineTypes[8];

// Default slicing values, row i for model row i of LcdMachineTypes.
extern const SlicePara OrlinResinPara[8];

// Registered as "LcdMachine" when the library loads, so it can travel through queued signals.
Q_DECLARE_METATYPE(LcdMachine)
