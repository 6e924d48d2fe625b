/*
 * Runs a whole nesting: checks the input size, measures the parts, lets the order search drive the
 * placer, and keeps turns and bounds of the placed parts for pickup. start does this in the
 * calling thread and announces the end with finished; getBestInfo then copies the result out.
 * Workspace and result are shared by all Nester objects, so the result is that of the latest start
 * on any of them and is to be fetched before another one.
 */
#include "nester.h"

#include "ordersearch_p.h"

#include <QMetaType>
#include <QMutex>

namespace {

// All working state is process-wide and sized for the largest problem, so that nesting
// allocates nothing; one mutex lets one nesting run at a time.
struct NestWorkspace {
    QMutex mutex;
    int areas[NestLimits::kMaxParts];
    BottomLeftPlacer placer;
    OrderSearch search;
    struct Output {
        int index;
        int angle;
        int minX, maxX, minY, maxY;
    } output[NestLimits::kMaxParts];
    int outputCount = 0;
};

NestWorkspace &workspace()
{
    static NestWorkspace instance;
    return instance;
}

// One part over a limit refuses the entire input, as the work arrays have fixed sizes.
bool withinCapacity(const QList<QPolygon> &polygons)
{
    if (polygons.size() > Nester::kMaxParts) {
        qCWarning(lcNester) << "refusing" << polygons.size() << "parts: at most" << Nester::kMaxParts;
        return false;
    }
    for (int p = 0; p < polygons.size(); ++p) {
        if (polygons.at(p).size() > Nester::kMaxVertices) {
            qCWarning(lcNester) << "refusing part" << p << "with" << polygons.at(p).size()
                                << "vertices: at most" << Nester::kMaxVertices;
            return false;
        }
    }
    return true;
}

} // namespace

Nester::Nester(QObject *parent) : QObject(parent)
{
    static const int registered = qRegisterMetaType<QList<QPolygon>>("QList<QPolygon>");
    Q_UNUSED(registered)
}

Nester::~Nester() = default;

void Nester::start(const QList<QPolygon> &polyInfos)
{
    NestWorkspace &work = workspace();
    {
        QMutexLocker lock(&work.mutex);
        // Cleared first, so a refused or empty input leaves no earlier result behind.
        work.outputCount = 0;
        m_polygonCount = withinCapacity(polyInfos) ? polyInfos.size() : 0;
        const int n = m_polygonCount;
        if (n > 0) {
            for (int p = 0; p < n; ++p)
                work.areas[p] = NestGeometry::shoelaceArea(polyInfos.at(p));
            work.placer.prepare(polyInfos);
            work.search.run(&work.placer, work.areas, n);
            const int *best = work.search.bestOrder();
            // The placer holds the outcome of the last order tried, which need not be the best
            // one; placing again restores the best.
            if (!work.placer.lastOrderIs(best))
                work.placer.place(best);
            work.outputCount = work.placer.placedCount();
            for (int i = 0; i < work.outputCount; ++i) {
                const PlacedPart &part = work.placer.placedPart(i);
                const PartOutline &o = part.outline;
                work.output[i] = {part.index, part.angle, o.minX, o.maxX, o.minY, o.maxY};
            }
            qCDebug(lcNester) << "nested" << work.outputCount << "of" << n << "parts";
        }
    }
    // Sent after the lock is released: a directly connected slot that calls getBestInfo would
    // otherwise block on the same mutex.
    emit finished();
}

QList<PolygonInfo> Nester::getBestInfo()
{
    NestWorkspace &work = workspace();
    QMutexLocker lock(&work.mutex);
    QList<PolygonInfo> result;
    const int count = qMin(m_polygonCount, work.outputCount);
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const NestWorkspace::Output &o = work.output[i];
        result.append({o.index, o.angle, QRectF(QPointF(o.minX, o.minY), QPointF(o.maxX, o.maxY))});
    }
    return result;
}
