#pragma once
// Resins and the exposure and motion values a resin is printed with. Each field's name is also
// its key in a resin template file (see ResinTemplate).

#include <QMetaType>
#include <QString>
#include <QtGlobal>

struct ResinPara {
    QString type;  // resin name; for the built-in presets the English name, never a translation
    float price = 0;  // one bottle, in the currency of currsym
    QString currsym;  // one of CurrencySymbol
    float volume = 0;  // one bottle, ml
    // Bounds that travel with the record and its files; nothing here checks a value against them.
    float minlayerHeight = 0;  // mm
    float maxlayerHeight = 0;  // mm
    float minoffTime = 0;      // s
    float maxoffTime = 0;      // s
    int minbottLayers = 0;
    int maxbottLayers = 0;
    // From here through zRetractSpeed the fields equal SlicePara, which adapts a resin to a model.
    float layerHeight = 0;    // mm
    float normalExpTime = 0;  // s
    float offTime = 0;        // s, light off after each layer's exposure
    float bottExpTime = 0;    // s
    int bottLayers = 0;       // the first layers of a print
    float zLiftHeight = 0;    // mm, lift after each layer
    float zLiftSpeed = 0;     // mm/s
    float zRetractSpeed = 0;  // mm/s, the move back down
    int antiCount = 0;        // anti-alias sample count, one of SliceAntiCount
};

// The currency symbols a resin's price may carry: "$" and the yen sign.
extern const QString CurrencySymbol[2];

// The anti-alias sample counts a user may choose.
extern const qint8 SliceAntiCount[5];

// The built-in presets "Basic", "Dental Castable" and "Plant-based". Row 0 is the default resin
// of every reader.
extern const ResinPara VelmoriaResinPara[3];

// The values a newly added custom resin starts from.
extern const ResinPara VelmoriaCustomResinPara;

// Registered as "ResinPara" when the library loads.
Q_DECLARE_METATYPE(ResinPara)
