#pragma once
// The plane-cut dialog: moves the cutting plane along its normal and turns it about the three
// axes, lets the plane-cut tool split the model into numbered pieces, and cuts away the chosen
// one. The dialog draws nothing itself: the plane, the chosen piece and the kept part leave
// through its signals.

#include "oltrimesh.h"
#include "toolarrays.h"
#include "tooldialog.h"

#include <QQuaternion>
#include <QSharedPointer>
#include <QVector3D>

namespace BisectorSpace {
class Bisector;
}
namespace Ui {
class SplitPlaneMeshDialog;
}

class SplitPlaneMeshDialog : public ToolDialog {
    Q_OBJECT
public:
    // The base plane: the rotation controls turn its normal, the move control shifts its point
    // along the turned normal.
    SplitPlaneMeshDialog(const QVector3D& point, const QVector3D& normal, QWidget* parent);
    ~SplitPlaneMeshDialog() override;

    // The model to cut, copied into the tool.
    void setMesh(QSharedPointer<OlTriMesh> mesh);

signals:
    void changePlane(QVector3D point, QVector3D normal);
    // The facets of the chosen piece; the list changes with the next choice.
    void groupChanged(IndicesArrayType* faceIds);
    // The kept part, valid until the next cut: vertsize floats, indisize indices.
    void reserveGroup(CONST_FLOAT* vertices, int vertsize, CONST_INT* indices, int indisize);

public slots:
    void movePoint(double value);
    void xRotNormal(int value);
    void yRotNormal(int value);
    void zRotNormal(int value);
    // A new base plane from the 3D window; the controls go back to 0, the pieces stay.
    void setPlane(QVector3D point, QVector3D normal);
    void cutGroupButtonClicked();
    void generateGroupButtonClicked();
    void groupsUpdated();
    void splitGroupChanged(int group);

protected:
    // Seam for the tests: the box that tells the user a cut could not be made.
    virtual void showCutFailed(const QString& message);

private:
    // The plane of the controls, from the base plane: angles are absolute, the normal keeps
    // the base normal's length.
    void computePlane(QVector3D& point, QVector3D& normal);
    void emitPlane();

    Ui::SplitPlaneMeshDialog* ui = nullptr;
    QVector3D m_planePoint;
    QVector3D m_planeNormal;
    QQuaternion m_rotation;
    BisectorSpace::Bisector* m_bisector = nullptr;
    IndicesArrayType m_faceIds;
};
