/*
 * Owns the objects it allocates on insertion and deletes them on clearing or destruction; the
 * meshes they point to stay untouched.
 */
#include "kelscene.h"

KelScene::KelScene(QObject *parent) : QObject(parent)
{
}

KelScene::~KelScene()
{
    clear();
}

void KelScene::insertMeshObject(const QString &name, const KEL::Mesh3D *mesh, const QMatrix4x4 &matrix)
{
    m_meshObjs.append(new KelMeshObj(name, mesh, matrix));
}

const QList<KelMeshObj *> &KelScene::meshObjs() const
{
    return m_meshObjs;
}

void KelScene::clear()
{
    qDeleteAll(m_meshObjs);
    m_meshObjs.clear();
}
