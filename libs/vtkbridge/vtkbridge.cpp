/*
 * Converts between flat triangle arrays and vtkPolyData by copying in both directions, so neither
 * side points into the other's memory afterwards. The public overloads only bring their arguments
 * into a common form and forward to toPolyData or fromPolyData, templates that serve float and
 * double alike. No state is kept between calls.
 */
#include "vtkbridge.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolygon.h>
#include <vtkSmartPointer.h>

namespace VtkBridge {

namespace {

template <typename Real>
void toPolyData(const Real *xyz, int nFloats, const int *indices, int nIndices, vtkPolyData *out, bool keepWinding)
{
    if (!out)
        return;
    // Integer division drops an incomplete tail: 10 floats give 3 points. A zero or negative count
    // gives none.
    const vtkIdType nPoints = nFloats > 0 ? nFloats / 3 : 0;
    const vtkIdType nTriangles = nIndices > 0 ? nIndices / 3 : 0;

    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->Allocate(nPoints);
    for (vtkIdType i = 0; i < nPoints; ++i)
        points->InsertNextPoint(xyz + 3 * i);

    vtkNew<vtkCellArray> cells;
    cells->AllocateExact(nTriangles, 3 * nTriangles);
    for (vtkIdType t = 0; t < nTriangles; ++t) {
        const int *corner = indices + 3 * t;
        // vtkIdType may be wider than int, so the corners are converted one by one instead of
        // passing the int pointer on.
        const vtkIdType ids[3] = {corner[0], corner[1], corner[2]};
        // Reversing the corner order turns the triangle's normal round and keeps the same three
        // points.
        const vtkIdType reversed[3] = {corner[2], corner[1], corner[0]};
        cells->InsertNextCell(3, keepWinding ? ids : reversed);
    }
    cells->Squeeze();
    out->SetPoints(points);
    out->SetPolys(cells);
}

// Reads the array's storage directly, so xyz must already have the size of the array's values. The
// cast to Real rounds doubles when Real is float.
template <typename Real, typename Array>
void copyCoordinates(Array *array, std::vector<Real> &xyz)
{
    const auto *values = array->GetPointer(0);
    for (size_t i = 0; i < xyz.size(); ++i)
        xyz[i] = Real(values[i]);
}

template <typename Real>
bool fromPolyData(vtkPolyData *data, std::vector<Real> &xyz, std::vector<int> &indices)
{
    if (!data)
        return false;
    vtkPoints *points = data->GetPoints();
    vtkCellArray *polys = data->GetPolys();
    // Returning here leaves both output vectors as they were.
    if (!points || !polys || points->GetNumberOfPoints() == 0 || polys->GetNumberOfCells() == 0)
        return false;

    vtkDataArray *coordinates = points->GetData();
    xyz.resize(size_t(3 * coordinates->GetNumberOfTuples()));
    if (auto *doubles = vtkDoubleArray::SafeDownCast(coordinates))
        copyCoordinates(doubles, xyz);
    else if (auto *floats = vtkFloatArray::SafeDownCast(coordinates))
        copyCoordinates(floats, xyz);
    else
        return false;

    // Room for one triangle per cell on top of what indices already holds; larger polygons let the
    // vector grow further.
    indices.reserve(indices.size() + size_t(3 * polys->GetNumberOfCells()));
    vtkNew<vtkPolygon> polygon;
    vtkNew<vtkIdList> triangles;
    triangles->Allocate(512);
    // NewIterator() hands over a reference of its own; TakeSmartPointer adopts it without adding
    // another, so the iterator is freed on return.
    const auto cell = vtk::TakeSmartPointer(polys->NewIterator());
    for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell()) {
        vtkIdType size = 0;
        const vtkIdType *ids = nullptr;
        cell->GetCurrentCell(size, ids);
        if (size < 3)
            continue;
        if (size == 3) {
            indices.insert(indices.end(), {int(ids[0]), int(ids[1]), int(ids[2])});
            continue;
        }
        // The polygon object is reused for each larger cell, so its ids and points are resized and
        // overwritten with this cell's corners before triangulating.
        polygon->GetPointIds()->SetNumberOfIds(size);
        polygon->GetPoints()->SetNumberOfPoints(size);
        for (vtkIdType k = 0; k < size; ++k) {
            polygon->GetPointIds()->SetId(k, ids[k]);
            polygon->GetPoints()->SetPoint(k, points->GetPoint(ids[k]));
        }
        triangles->Reset();
        // For a quad with point ids 7, 8, 9, 4, a triangle (0, 2, 3) from here becomes (7, 9, 4)
        // in indices.
        polygon->Triangulate(triangles);
        // The triangulation names the polygon's own corners; the mesh wants its point ids.
        for (vtkIdType k = 0; k + 2 < triangles->GetNumberOfIds(); k += 3)
            indices.insert(indices.end(), {int(ids[triangles->GetId(k)]), int(ids[triangles->GetId(k + 1)]),
                                           int(ids[triangles->GetId(k + 2)])});
    }
    return true;
}

} // namespace

void swapToVtkPolyData(const std::vector<float> &xyz, const std::vector<int> &indices, vtkPolyData *out,
                       bool keepWinding)
{
    toPolyData(xyz.data(), int(xyz.size()), indices.data(), int(indices.size()), out, keepWinding);
}

void swapToVtkPolyData(const std::vector<std::array<float, 3>> &vertices,
                       const std::vector<std::array<int, 3>> &triangles, vtkPolyData *out, bool keepWinding)
{
    // front() must not be called on an empty vector, so an empty mesh passes null with a count of
    // 0. The arrays lie back to back in memory, so 2 vertices are read as 6 floats.
    toPolyData(vertices.empty() ? nullptr : vertices.front().data(), int(3 * vertices.size()),
               triangles.empty() ? nullptr : triangles.front().data(), int(3 * triangles.size()), out, keepWinding);
}

void swapToVtkPolyData(const float *xyz, int nFloats, const int *indices, int nIndices, vtkPolyData *out,
                       bool keepWinding)
{
    toPolyData(xyz, nFloats, indices, nIndices, out, keepWinding);
}

void swapToVtkPolyData(const double *xyz, int nFloats, const int *indices, int nIndices, vtkPolyData *out,
                       bool keepWinding)
{
    toPolyData(xyz, nFloats, indices, nIndices, out, keepWinding);
}

bool swapToRawData(vtkPolyData *data, std::vector<float> &xyz, std::vector<int> &indices)
{
    return fromPolyData(data, xyz, indices);
}

bool swapToRawData(vtkPolyData *data, std::vector<double> &xyz, std::vector<int> &indices)
{
    return fromPolyData(data, xyz, indices);
}

} // namespace VtkBridge
