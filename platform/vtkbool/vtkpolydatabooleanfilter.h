#pragma once
// A boolean operation on two closed triangle meshes given as VTK poly data: union,
// intersection, or one minus the other. Input 0 and input 1 each must bound a volume: closed,
// consistently wound with outward faces (inner shells of a hollow solid face inwards), and free
// of self-intersections where the two meshes meet. The output holds single-precision points and
// triangles. An input that does not bound a volume, or a result that is not a closed surface,
// gives an empty output (no points, no polygons), so that a caller never takes a broken result
// for a model. A second input that does not touch the first leaves the first as it was. Solids
// that touch along edges or at corners, as the cells of a voxel cavity do, step a micrometre
// apart where the operation has to work on them; in a difference, the faces of the first input
// away from the second pass through as they came.

#include "vtkbool_global.h"

#include <vtkPolyDataAlgorithm.h>

class VTKBOOL_EXPORT vtkPolyDataBooleanFilter : public vtkPolyDataAlgorithm {
public:
    enum OperMode { OPER_UNION = 0, OPER_INTERSECTION = 1, OPER_DIFFERENCE = 2, OPER_REVERSE_DIFFERENCE = 3 };

    static vtkPolyDataBooleanFilter *New();
    vtkTypeMacro(vtkPolyDataBooleanFilter, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    // 0 union, 1 intersection, 2 input 0 minus input 1, 3 input 1 minus input 0; other values
    // are clamped into that range.
    vtkSetClampMacro(OperMode, int, OPER_UNION, OPER_REVERSE_DIFFERENCE);
    vtkGetMacro(OperMode, int);
    void SetOperModeToUnion() { SetOperMode(OPER_UNION); }
    void SetOperModeToIntersection() { SetOperMode(OPER_INTERSECTION); }
    void SetOperModeToDifference() { SetOperMode(OPER_DIFFERENCE); }
    void SetOperModeToReverseDifference() { SetOperMode(OPER_REVERSE_DIFFERENCE); }

    vtkPolyDataBooleanFilter(const vtkPolyDataBooleanFilter &) = delete;
    void operator=(const vtkPolyDataBooleanFilter &) = delete;

protected:
    vtkPolyDataBooleanFilter();
    ~vtkPolyDataBooleanFilter() override = default;

    int RequestData(vtkInformation *request, vtkInformationVector **inputVector,
                    vtkInformationVector *outputVector) override;

private:
    int OperMode = OPER_UNION;
};
