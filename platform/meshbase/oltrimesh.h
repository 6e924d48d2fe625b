#pragma once
// The mesh type of the scene, the mesh plugin and the viewers, as it travels between threads.

#include "TriMesh.h"

#include <QMetaType>
#include <QSharedPointer>

using OlTriMesh = trimesh::TriMesh;

Q_DECLARE_METATYPE(QSharedPointer<OlTriMesh>)

// Registers "QSharedPointer<OlTriMesh>" for queued signals; safe to call more than once.
int registerOlTriMeshMetaType();
