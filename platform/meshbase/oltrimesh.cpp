/*
 * Registers the shared mesh pointer with Qt on the first call and returns the stored id
 * afterwards.
 */
#include "oltrimesh.h"

int registerOlTriMeshMetaType()
{
    static const int id = qRegisterMetaType<QSharedPointer<OlTriMesh>>("QSharedPointer<OlTriMesh>");
    return id;
}
