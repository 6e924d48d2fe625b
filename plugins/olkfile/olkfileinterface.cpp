#include "olkfileinterface.h"

#include "olkfile.h"

QStringList OlkFileInterface::GetSuffixes() const
{
    return {QStringLiteral("olk"), QStringLiteral("olp"), QStringLiteral("olva"), QStringLiteral("olfe"),
            QStringLiteral("olq"), QStringLiteral("olbr"), QStringLiteral("ol3")};
}

QSharedPointer<SlicedFile> OlkFileInterface::Create()
{
    // deleteLater: a host may let go of the object inside one of its signals.
    return QSharedPointer<SlicedFile>(new OlkFile(GetSuffixes()), &QObject::deleteLater);
}
