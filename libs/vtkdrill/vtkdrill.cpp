/*
 * Keeps the drilling parameters in the settings store between sessions, turns them into a tool
 * mesh and subtracts that mesh from a model. Setting a position or parameters changes only the
 * stored values unless rebuild is passed. doPunching works with the mesh as last built, so a
 * change takes effect there only after updatePunchingTool.
 */
#include "vtkdrill.h"
#include "vtkdrill_p.h"
#include "vtkdrilllog_p.h"

#include "primitives.h"
#include "vtkbridge.h"
#include "vtkpolydatabooleanfilter.h"

#include <QSettings>

#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkPolyData.h>

Q_LOGGING_CATEGORY(lcVtkDrill, "orl.vtkdrill", QtInfoMsg)

namespace VTKDrillSpace {

namespace {

const char *const kGroup = "VTKDrill";
constexpr int kKeyLength = 31;
constexpr int kDefaultEdges = 6;

// The stored keys are the field names padded with spaces to a fixed length; a key without the
// spaces is a different key.
QString key(const char *field)
{
    // leftJustified pads but does not cut: the key for m_nEdges has 23 characters and gets 8
    // spaces, the one for m_frontExtendLen has 31 and gets none.
    return (QStringLiteral("m_punchingPara.") + QLatin1String(field)).leftJustified(kKeyLength, QLatin1Char(' '));
}

} // namespace

// With pos (0, 0, 10), dir (0, 0, 1) and lengths 1 and 2, the front lies at z = 11 and the back at
// z = 8. A later change of a length needs another call.
void PunchingPara::setPosFrom(const QVector3D &pos, const QVector3D &dir)
{
    m_front = pos + dir * m_frontExtendLen;
    m_back = pos - dir * m_backExtendLen;
}

VTKDrill::VTKDrill(QObject *parent)
    : QObject(parent)
    , d_ptr(new VTKDrillPrivate)
{
    readSettings();
    // The boolean filter reports every refused input; the tool answers with false instead.
    vtkObject::GlobalWarningDisplayOff();
}

VTKDrill::~VTKDrill()
{
    writeSettings();
    // Done while the private data still exists, because the dialog's destroyed handler clears
    // d->ui.
    releaseConfigureWindow();
}

void VTKDrill::readSettings()
{
    Q_D(VTKDrill);
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    PunchingPara &p = d->para;
    p.m_nEdges = settings.value(key("m_nEdges"), kDefaultEdges).toInt();
    if (p.m_nEdges < ShapeSmith::kMinPolygonSides || p.m_nEdges > ShapeSmith::kMaxPolygonSides) {
        qCWarning(lcVtkDrill) << "stored side count" << p.m_nEdges << "is not usable; using" << kDefaultEdges;
        p.m_nEdges = kDefaultEdges;
    }
    p.m_frontRadius = settings.value(key("m_frontRadius"), 1).toFloat();
    p.m_backRadius = settings.value(key("m_backRadius"), 2).toFloat();
    p.m_frontExtendLen = settings.value(key("m_frontExtendLen"), 1).toFloat();
    p.m_backExtendLen = settings.value(key("m_backExtendLen"), 2).toFloat();
}

void VTKDrill::writeSettings() const
{
    Q_D(const VTKDrill);
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    const PunchingPara &p = d->para;
    settings.setValue(key("m_nEdges"), p.m_nEdges);
    settings.setValue(key("m_frontRadius"), p.m_frontRadius);
    settings.setValue(key("m_backRadius"), p.m_backRadius);
    settings.setValue(key("m_frontExtendLen"), p.m_frontExtendLen);
    settings.setValue(key("m_backExtendLen"), p.m_backExtendLen);
}

void VTKDrill::setPunchingPos(const QVector3D &pos, const QVector3D &dir, bool rebuild)
{
    Q_D(VTKDrill);
    // Kept besides the computed ends so that the dialog can place the ends again when an extension
    // length changes.
    d->pos = pos;
    d->dir = dir;
    d->para.setPosFrom(pos, dir);
    if (rebuild)
        updatePunchingTool();
}

void VTKDrill::setPunchingPara(PunchingPara para, bool rebuild)
{
    Q_D(VTKDrill);
    // d->pos and d->dir stay as they are, and the next change in the dialog places the ends from
    // them again.
    d->para = para;
    if (rebuild)
        updatePunchingTool();
}

void VTKDrill::updatePunchingTool()
{
    // The mesh is complete before the signal goes out, so a slot can fetch it through
    // punchingToolData at once.
    rebuildTool();
    emit punchingUpdated();
}

void VTKDrill::rebuildTool()
{
    Q_D(VTKDrill);
    const PunchingPara &p = d->para;
    ShapeSmith::createPolyhedronData(d->toolVertices, d->toolTriangles, p.m_front, p.m_back, p.m_frontRadius,
                                     p.m_backRadius, p.m_nEdges);
}

void VTKDrill::punchingToolData(ToolDataFunction fn)
{
    Q_D(VTKDrill);
    // fn receives the stored mesh itself, so anything it changes is what doPunching subtracts
    // until the next rebuild.
    if (fn)
        fn(d->toolVertices, d->toolTriangles);
}

bool VTKDrill::doPunching(const std::vector<float> &xyz, const std::vector<int> &indices,
                          std::vector<float> &outXyz, std::vector<int> &outIndices, bool keepWinding)
{
    Q_D(VTKDrill);
    if (xyz.empty() || indices.empty())
        return false;
    vtkNew<vtkPolyData> model;
    VtkBridge::swapToVtkPolyData(xyz, indices, model, keepWinding);
    vtkNew<vtkPolyData> tool;
    // keepWinding concerns the model only; the tool's triangles keep their order.
    VtkBridge::swapToVtkPolyData(d->toolVertices, d->toolTriangles, tool, true);

    vtkNew<vtkPolyDataBooleanFilter> difference;
    difference->SetOperModeToDifference();
    difference->SetInputData(0, model);
    difference->SetInputData(1, tool);
    difference->Update();

    // Local vectors, because swapToRawData may already have resized its output when it returns
    // false.
    std::vector<float> resultXyz;
    std::vector<int> resultIndices;
    // resultIndices has three entries per triangle and toolTriangles one, hence the factor 3
    // below: a tool of 20 triangles needs at least 60 indices.
    const bool converted = VtkBridge::swapToRawData(difference->GetOutput(), resultXyz, resultIndices);
    // A result smaller than the tool itself is taken for a failed boolean.
    if (!converted || resultIndices.empty() || resultIndices.size() < 3 * d->toolTriangles.size()) {
        qCInfo(lcVtkDrill) << "the hole could not be punched; the model stays as it was";
        return false;
    }
    outXyz = std::move(resultXyz);
    outIndices.insert(outIndices.end(), resultIndices.begin(), resultIndices.end());
    return true;
}

} // namespace VTKDrillSpace
