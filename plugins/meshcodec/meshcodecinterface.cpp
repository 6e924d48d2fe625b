#include "meshcodecinterface.h"

#include "meshcodec.h"

QStringList MeshCodecInterface::GetSuffixes() const
{
    return {QStringLiteral("stl")};
}

QSharedPointer<ModelFile> MeshCodecInterface::Create()
{
    // deleteLater: a host may let go of the object inside one of its queued signals.
    return QSharedPointer<ModelFile>(new MeshCodec(GetSuffixes()), &QObject::deleteLater);
}
