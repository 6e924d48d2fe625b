/*
 * Holds the built-in models with their slicing defaults and works out a model's sizes in
 * millimetres. The sizes are computed from resolution and pitch on each call and the printable
 * area is the screen less its margins, so the setters have no stored size to update.
 */
#include "lcdmachine.h"

const LcdMachine LcdMachineTypes[8] = {
    {QStringLiteral("Orlin Kite"), QStringLiteral("olk orlin orlins"), 1440, 2560, 47.25f, 8, 3.04f, 5.96f, 165},
    {QStringLiteral("Orlin"), QStringLiteral("olk orlin"), 1440, 2560, 47.25f, 8, 3.04f, 5.96f, 155},
    {QStringLiteral("Orlin Pip"), QStringLiteral("olp"), 480, 854, 115.5f, 16, 1.44f, 1.64f, 150},
    {QStringLiteral("Orlin Vale"), QStringLiteral("olva"), 1620, 2560, 51, 8, 2.62f, 0.56f, 165},
    {QStringLiteral("Orlin Fern"), QStringLiteral("olfe"), 1620, 2560, 51, 8, 4.62f, 0.56f, 160},
    {QStringLiteral("Orlin Quill"), QStringLiteral("olq"), 2560, 1600, 75, 16, 0, 0, 245},
    {QStringLiteral("Orlin Brook"), QStringLiteral("olbr"), 3840, 2400, 50, 8, 0, 0, 245},
    {QStringLiteral("Custom"), QStringLiteral("ol3"), 1620, 2560, 51, 8, 0, 0, 150},
};

// The tables are paired by position alone: a row inserted or moved here must be inserted or moved
// in LcdMachineTypes too.
const SlicePara OrlinResinPara[8] = {
    {0.05f, 6, 1, 60, 6, 6, 3, 3},
    {0.05f, 8, 1, 60, 6, 6, 3, 3},
    {0.05f, 8, 1, 60, 6, 6, 3, 3},
    {0.05f, 2, 0.5f, 40, 6, 6, 4, 6},
    {0.05f, 1.5f, 0.5f, 30, 6, 6, 4, 6},
    {0.05f, 4, 0.5f, 40, 6, 8, 4, 4},
    {0.05f, 2, 0.5f, 40, 6, 8, 2, 3},
    {0.05f, 6, 1, 60, 6, 8, 4, 6},
};

// The sizes are products in double precision rounded to float once, so that the screen size
// written to a machine file and the one a plate is drawn with agree to the last bit.
float LcdMachine::xSize() const
{
    return float(double(xRes) * double(xyPixel) * 0.001);
}

float LcdMachine::ySize() const
{
    return float(double(yRes) * double(xyPixel) * 0.001);
}

float LcdMachine::xPrintWidth() const
{
    // Row 0: 1440 pixels of 47.25 um make 68.04 mm, and less the 3.04 mm margin 65 mm can be
    // printed.
    return xSize() - xBlank;
}

float LcdMachine::yPrintHeight() const
{
    return ySize() - yBlank;
}

float LcdMachine::xyPixelmm() const
{
    return float(double(xyPixel) * 0.001);
}

QString LcdMachine::strRes() const
{
    return QStringLiteral("%1x%2").arg(xRes).arg(yRes);
}

int LcdMachine::maxSamples() const
{
    return samples;
}

void LcdMachine::setRes(int x, int y)
{
    xRes = x;
    yRes = y;
}

void LcdMachine::setXyPixel(float pitch)
{
    xyPixel = pitch;
}

void LcdMachine::setZsize(float height)
{
    zSize = height;
}

static void registerRigbookMetaTypes()
{
    qRegisterMetaType<LcdMachine>("LcdMachine");
}
// Runs the registration during static initialisation, so no caller has to do it first.
Q_CONSTRUCTOR_FUNCTION(registerRigbookMetaTypes)
