#pragma once
// Root object of the orlins plugin; one per process, kept by Qt's plugin loader.

#include "slicedfile.h"

#include <QObject>

class OrlinsFileInterface : public QObject, public SlicedFileInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SlicedFileInterface_iid FILE "orlinsfile.json")
    Q_INTERFACES(SlicedFileInterface)

public:
    QStringList GetSuffixes() const override;
    QSharedPointer<SlicedFile> Create() override;
};
