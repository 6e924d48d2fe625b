/*
 * Presents one resin record as a list of twelve editable rows and keeps the two in step. setData
 * turns a record into rows, and updateData parses them back into para, so para holds what the rows
 * show. setIndexData changes one row, refreshes para and saves it when a path is set. Currency and
 * sample count travel as table indices.
 */
#include "resinparadata.h"

#include "resinparaconversation.h"
#include "resintemplate.h"

#include <iterator>

namespace {

// The order must match the list built in setData, because updateData reads the rows by these
// numbers.
enum Row {
    PriceRow,
    CurrencyRow,
    VolumeRow,
    LayerHeightRow,
    NormalExpTimeRow,
    OffTimeRow,
    BottExpTimeRow,
    BottLayersRow,
    ZLiftHeightRow,
    ZLiftSpeedRow,
    ZRetractSpeedRow,
    AntiCountRow,
    RowCount
};

QString fixed(float value, int decimals)
{
    return QString::number(double(value), 'f', decimals);
}

} // namespace

ResinParaData::ResinParaData()
{
    // Type and bounds have no row, so setData leaves them as set here.
    const ResinPara& basic = VelmoriaResinPara[0];
    para.type = QStringLiteral("slicedtype");
    para.minlayerHeight = basic.minlayerHeight;
    para.maxlayerHeight = basic.maxlayerHeight;
    para.minoffTime = basic.minoffTime;
    para.maxoffTime = basic.maxoffTime;
    para.minbottLayers = basic.minbottLayers;
    para.maxbottLayers = basic.maxbottLayers;
}

void ResinParaData::setData(const ResinPara* p)
{
    if (!p)
        return;
    // A symbol or count outside the option tables has no row index to travel through; it is
    // carried over as it is, so the rows never index past a table.
    para.currsym = p->currsym;
    para.antiCount = p->antiCount;
    // An exposure of 8 becomes 8.000 and digits past the third decimal are lost, while price stays
    // an unrounded float.
    rows = QVariantList{
        p->price,
        ResinParaConversation::getCurrSymIndex(p->currsym),
        fixed(p->volume, 2),
        fixed(p->layerHeight, 3),
        fixed(p->normalExpTime, 3),
        fixed(p->offTime, 3),
        fixed(p->bottExpTime, 3),
        p->bottLayers,
        fixed(p->zLiftHeight, 3),
        fixed(p->zLiftSpeed, 3),
        fixed(p->zRetractSpeed, 3),
        ResinParaConversation::getAntiTypeIndex(p->antiCount),
    };
    updateData();
}

ResinPara ResinParaData::updateData()
{
    // A list of any other length could be indexed out of range, so para stays as it is.
    if (rows.size() != RowCount)
        return para;
    para.price = rows[PriceRow].toFloat();
    // Index 2, given for an unknown symbol, fails the range test and leaves the symbol that
    // setData copied.
    const int currency = rows[CurrencyRow].toInt();
    if (currency >= 0 && currency < int(std::size(CurrencySymbol)))
        para.currsym = CurrencySymbol[currency];
    para.volume = rows[VolumeRow].toFloat();
    para.layerHeight = rows[LayerHeightRow].toFloat();
    para.normalExpTime = rows[NormalExpTimeRow].toFloat();
    para.offTime = rows[OffTimeRow].toFloat();
    para.bottExpTime = rows[BottExpTimeRow].toFloat();
    para.bottLayers = rows[BottLayersRow].toInt();
    para.zLiftHeight = rows[ZLiftHeightRow].toFloat();
    para.zLiftSpeed = rows[ZLiftSpeedRow].toFloat();
    para.zRetractSpeed = rows[ZRetractSpeedRow].toFloat();
    const int anti = rows[AntiCountRow].toInt();
    if (anti >= 0 && anti < int(std::size(SliceAntiCount)))
        para.antiCount = SliceAntiCount[anti];
    return para;
}

ResinPara ResinParaData::getData()
{
    return updateData();
}

void ResinParaData::initData()
{
    // Passing para itself works because setData builds the rows from it before updateData writes
    // back.
    setData(&para);
}

QVariant ResinParaData::at(int row) const
{
    return row >= 0 && row < modelCount() ? rows.at(row) : QVariant();
}

int ResinParaData::modelCount() const
{
    return rows.size();
}

void ResinParaData::setIndexData(int row, const QVariant& value)
{
    if (row < 0 || row >= modelCount())
        return;
    rows[row] = value;
    const ResinPara saved = updateData();
    if (paraPath)
        ResinTemplate::SavePara(saved, *paraPath);
}

void ResinParaData::setParaPath(QString* path)
{
    // The pointer is kept, not the text, so the string must stay alive while it is set; null turns
    // saving off.
    paraPath = path;
}
