#pragma once
// The sliced-file object: one opened sliced file of a sliced-file plugin. Hosts hold it by
// QSharedPointer<SlicedFile>.

#include "perlayerpara.h"

#include <QObject>

class SlicedFile : public QObject {
public:
    // Fills out with the values stored for the layer; a layer the file cannot supply reads as
    // zeros.
    virtual bool GetPerLayerPara(PerLayerPara& out, int layer) = 0;
    // The layer count of the opened file, from the object's state.
    virtual int GetLayerCount() = 0;
};
