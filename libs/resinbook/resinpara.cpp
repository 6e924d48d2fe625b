/*
 * Holds the built-in resin records and the option tables beside them. One helper fills the values
 * the presets share, so the rows differ only in name, price and currency. The records are built
 * during static initialisation, so a static object in another file must not copy them in its own
 * initialiser.
 */
#include "resinpara.h"

// Defined before the presets, which copy their symbols from it.
const QString CurrencySymbol[2] = {QStringLiteral("$"), QStringLiteral("\u00a5")};

const qint8 SliceAntiCount[5] = {1, 2, 4, 8, 16};

namespace {

ResinPara preset(const QString& type, float price, const QString& currsym)
{
    ResinPara p;
    p.type = type;
    p.price = price;
    p.currsym = currsym;
    p.volume = 500;
    p.minlayerHeight = 0.0001f;
    p.maxlayerHeight = 10;
    p.minoffTime = 0;
    p.maxoffTime = 3600;
    p.minbottLayers = 0;
    p.maxbottLayers = 1000;
    p.layerHeight = 0.05f;
    p.normalExpTime = 8;
    p.offTime = 1;
    p.bottExpTime = 60;
    p.bottLayers = 3;
    p.zLiftHeight = 6;
    p.zLiftSpeed = 3;
    p.zRetractSpeed = 3;
    p.antiCount = 1;
    return p;
}

} // namespace

const ResinPara VelmoriaResinPara[3] = {
    preset(QStringLiteral("Basic"), 218, CurrencySymbol[1]),
    preset(QStringLiteral("Dental Castable"), 198, CurrencySymbol[0]),
    preset(QStringLiteral("Plant-based"), 398, CurrencySymbol[1]),
};

const ResinPara VelmoriaCustomResinPara = preset(QStringLiteral("Custom"), 400, CurrencySymbol[0]);

static void registerResinbookMetaTypes()
{
    qRegisterMetaType<ResinPara>("ResinPara");
}
// Registers at library load, so queued signals can carry ResinPara without a call from the
// application.
Q_CONSTRUCTOR_FUNCTION(registerResinbookMetaTypes)
