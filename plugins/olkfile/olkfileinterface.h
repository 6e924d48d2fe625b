#pragma once
// Root object of the olk plugin; one per process, kept by Qt's plugin loader.

#include "slicedfile.h"

#include <QObject>

class OlkFileInterface : public QObject, public SlicedFileInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SlicedFileInterface_iid FILE "olkfile.json")
    Q_INTERFACES(SlicedFileInterface)

public:
    QStringList GetSuffixes() const override;
    QSharedPointer<SlicedFile> Create() override;
};
