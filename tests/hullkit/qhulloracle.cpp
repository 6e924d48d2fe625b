/*
 * Runs qhull on a coordT copy of the points and gathers volume, area and the vertices' input
 * positions, leaving ok false when qhull reports an error.
 */
#include "qhulloracle.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <vector>

OracleHull qhullOf(const QVector<float> &xyz)
{
    OracleHull result;
    std::vector<coordT> points(xyz.cbegin(), xyz.cend());
    qhT context;
    qhT *qh = &context;
    qh_zero(qh, stderr);
    char options[] = "qhull Qt";
    if (qh_new_qhull(qh, 3, int(points.size() / 3), points.data(), False, options, nullptr, stderr) == 0) {
        qh_getarea(qh, qh->facet_list);
        result.ok = true;
        result.volume = qh->totvol;
        result.area = qh->totarea;
        vertexT *vertex;
        FORALLvertices
            result.vertices.insert(qh_pointid(qh, vertex->point));
    }
    // Runs after a failure too: this frees qhull's long memory, qh_memfreeshort the short blocks.
    qh_freeqhull(qh, !qh_ALL);
    int curlong = 0, totlong = 0;
    qh_memfreeshort(qh, &curlong, &totlong);
    return result;
}
