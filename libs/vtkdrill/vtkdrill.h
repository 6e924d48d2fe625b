#pragma once
// Drain-hole punching.
//
// Terms: the tool is a closed N-sided frustum along the direction picked at a model's surface.
// Its front end lies outside the surface, m_frontExtendLen along the direction from the picked
// point; its back end lies inside, m_backExtendLen against it. Punching subtracts the tool from
// the model. Everything runs on the GUI thread.

#include "vtkdrill_global.h"

#include <QObject>
#include <QScopedPointer>
#include <QVector3D>

#include <array>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace VTKDrillSpace {

// The tool's shape and place, stored in the settings group "VTKDrill" (all but the two ends).
struct VTKDRILL_EXPORT PunchingPara {
    // Sides of the tool: 4 square, 6 hexagon, 64 circle.
    int m_nEdges = 6;
    // Centre of the front (outer) end.
    QVector3D m_front;
    // Centre of the back (inner) end.
    QVector3D m_back;
    // mm.
    float m_frontRadius = 1;
    float m_backRadius = 2;
    // mm; how far the front end lies outside and the back end inside the picked point.
    float m_frontExtendLen = 1;
    float m_backExtendLen = 2;

    // Places both ends about pos along dir, which is used as given (not normalised).
    void setPosFrom(const QVector3D &pos, const QVector3D &dir);
};

class VTKDrillPrivate;

class VTKDRILL_EXPORT VTKDrill : public QObject {
    Q_OBJECT
public:
    using ToolDataFunction =
        std::function<void(std::vector<std::array<float, 3>> &, std::vector<std::array<int, 3>> &)>;

    // Reads the parameters from the settings store and silences VTK's warnings.
    explicit VTKDrill(QObject *parent = nullptr);
    // Stores the parameters and closes the parameter window if it is still open.
    ~VTKDrill() override;

    // Remembers the picked point and direction and places the tool's ends there.
    void setPunchingPos(const QVector3D &pos, const QVector3D &dir, bool rebuild);
    // Replaces every parameter, the two ends included.
    void setPunchingPara(PunchingPara para, bool rebuild);
    // Builds the tool mesh from the parameters and reports punchingUpdated().
    void updatePunchingTool();
    // Calls fn once with the tool mesh (empty until the first rebuild).
    void punchingToolData(ToolDataFunction fn);

    // The frame window hosting the parameter dialog, built on the first call; later calls
    // return the same window until it is closed (closing deletes it).
    QDialog *getConfigureWindow(QWidget *parent);

    // The model (mm, three floats per vertex, three indices per triangle) minus the tool, with
    // the model's triangles reversed unless keepWinding. On success the result replaces outXyz
    // and is appended to outIndices; on failure (an empty model, a boolean that failed or gave
    // no closed surface) both are left as they were and the caller keeps its model.
    bool doPunching(const std::vector<float> &xyz, const std::vector<int> &indices, std::vector<float> &outXyz,
                    std::vector<int> &outIndices, bool keepWinding);

    // Re-applies the dialog's texts on a change of language.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The tool mesh was rebuilt.
    void punchingUpdated();
    // The dialog changed a parameter and drew its preview again.
    void previewChanged();

private:
    void readSettings();
    void writeSettings() const;
    void rebuildTool();

    void buildConfigureWindow(QWidget *parent);
    void releaseConfigureWindow();
    void updateFromControls();
    void drawPreview();

    QScopedPointer<VTKDrillPrivate> d_ptr;
    Q_DECLARE_PRIVATE(VTKDrill)
};

} // namespace VTKDrillSpace
