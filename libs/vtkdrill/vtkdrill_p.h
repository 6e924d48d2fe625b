/*
 * Holds the drill's state, shared by the punching code and the dialog code.
 */
#pragma once

#include "vtkdrill.h"

#include <QPointer>

class FramelessWindow;
namespace Ui {
class MeshPunching_dialog;
}

namespace VTKDrillSpace {

class VTKDrillPrivate {
public:
    PunchingPara para;
    std::vector<std::array<float, 3>> toolVertices;
    std::vector<std::array<int, 3>> toolTriangles;
    QVector3D pos;
    QVector3D dir;

    // Turns null by itself when closing deletes the window, which lets getConfigureWindow build a
    // new one.
    QPointer<FramelessWindow> frame;
    QPointer<QDialog> dialog;
    // Owned; deleted with the dialog.
    Ui::MeshPunching_dialog *ui = nullptr;
};

} // namespace VTKDrillSpace
