#include "orlinsfileinterface.h"

#include "orlinsfile.h"

QStringList OrlinsFileInterface::GetSuffixes() const
{
    return {QStringLiteral("orlins")};
}

QSharedPointer<SlicedFile> OrlinsFileInterface::Create()
{
    // deleteLater: a host may let go of the object inside one of its signals.
    return QSharedPointer<SlicedFile>(new OrlinsFile(GetSuffixes()), &QObject::deleteLater);
}
