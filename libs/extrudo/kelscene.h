#pragma once
// The objects the engine prints, in the order the host inserted them.

#include "extrudo_global.h"
#include "kelmeshobj.h"

#include <QList>
#include <QObject>

class EXTRUDO_EXPORT KelScene : public QObject {
public:
    explicit KelScene(QObject *parent = nullptr);
    ~KelScene() override;

    // Accepts anything, a null mesh or the same mesh twice included: each call makes a new
    // object. A null mesh fails the next slicing run.
    void insertMeshObject(const QString &name, const KEL::Mesh3D *mesh, const QMatrix4x4 &matrix);
    const QList<KelMeshObj *> &meshObjs() const;
    // Results of an earlier run are keyed by these objects and must not be read afterwards.
    void clear();

private:
    QList<KelMeshObj *> m_meshObjs;
};
