#pragma once
// Root object of the STL plugin; one per process, kept by Qt's plugin loader.

#include "modelfile.h"

#include <QObject>

class MeshCodecInterface : public QObject, public ModelFileInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModelFileInterface_iid FILE "meshcodec.json")
    Q_INTERFACES(ModelFileInterface)

public:
    QStringList GetSuffixes() const override;
    QSharedPointer<ModelFile> Create() override;
};
