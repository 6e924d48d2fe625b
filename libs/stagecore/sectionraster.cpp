#include "sectionraster.h"

#include "layersections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A cut in image coordinates, for the sample rows it crosses.
struct Edge {
    double x0, y0, dxdy, top, bottom;
    int winding;
};

struct Crossing {
    double x;
    int winding;
};

// The first of count cells whose left side lies at or right of v: ceil(v), held to [0, count].
int cellFrom(double v, int count)
{
    const double c = std::ceil(v);
    return c <= 0 ? 0 : c >= count ? count : int(c);
}

// The first of count cells whose top lies below v: floor(v) + 1, held to [0, count].
int cellAfter(double v, int count)
{
    const double c = std::floor(v) + 1;
    return c <= 0 ? 0 : c >= count ? count : int(c);
}

// The rasteriser places corners on a grid of 1/256 pixel before it tests samples; on it, an
// edge through a pixel centre or a sample passes through it exactly, and the tie rule decides.
double snapped(double v)
{
    return std::round(v * 256.0) / 256.0;
}

void paintMono(uchar *row, int from, int to)
{
    // Most significant bit first.
    while (from < to && (from & 7)) {
        row[from >> 3] |= uchar(0x80 >> (from & 7));
        ++from;
    }
    const int bytes = (to - from) >> 3;
    std::memset(row + (from >> 3), 0xFF, size_t(bytes));
    for (from += bytes * 8; from < to; ++from)
        row[from >> 3] |= uchar(0x80 >> (from & 7));
}

void paint(uchar *row, QImage::Format format, int from, int to, uchar grey)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        std::memset(row + from, grey, size_t(to - from));
        break;
    case QImage::Format_Mono:
        paintMono(row, from, to);
        break;
    default: {
        auto *pixels = reinterpret_cast<quint32 *>(row);
        std::fill(pixels + from, pixels + to, 0xFF000000u | grey * 0x010101u);
        break;
    }
    }
}

} // namespace

SectionRaster::SectionRaster(std::shared_ptr<const LayerSections> sections, Grid grid)
    : mSections(std::move(sections)), mGrid(std::move(grid))
{
}

QImage SectionRaster::render(float layermm, QImage::Format format) const
{
    const int samples = int(mGrid.samples.size());
    if (format == QImage::Format_Mono && samples > 1)
        format = QImage::Format_Grayscale8;
    QImage image(mGrid.size, format);
    if (image.isNull())
        return image;
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(format == QImage::Format_Mono || format == QImage::Format_Grayscale8 ? 0u : 0xFF000000u);
    const int width = image.width();
    const int height = image.height();

    std::vector<LayerSections::Segment> cuts;
    mSections->cut(layermm, &cuts);
    std::vector<Edge> edges;
    edges.reserve(cuts.size());
    for (const LayerSections::Segment &s : cuts) {
        const double x0 = snapped(mGrid.originX - s.x0 * mGrid.pixelsPerMmX);
        const double y0 = snapped(mGrid.originY - s.y0 * mGrid.pixelsPerMmY);
        const double x1 = snapped(mGrid.originX - s.x1 * mGrid.pixelsPerMmX);
        const double y1 = snapped(mGrid.originY - s.y1 * mGrid.pixelsPerMmY);
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || y0 == y1)
            continue;
        edges.push_back({x0, y0, (x1 - x0) / (y1 - y0), std::min(y0, y1), std::max(y0, y1), y1 > y0 ? 1 : -1});
    }

    // Sample row r * samples + k lies at y = r + samples[k].y. An edge crosses the sample rows
    // in (top, bottom], so where edges meet at a corner the row through it is counted once; a
    // sample on an edge is inside where the edge is a left or, the frame buffer's rows being
    // upside down, a bottom one, as OpenGL's rasterisers have it.
    const auto rowsOf = [&](const Edge &e, int k, int *first, int *last) {
        const double offset = mGrid.samples[size_t(k)].y();
        *first = cellAfter(e.top - offset, height);
        *last = cellAfter(e.bottom - offset, height);
    };
    std::vector<int> start(size_t(height) * size_t(samples) + 1, 0);
    for (const Edge &e : edges) {
        for (int k = 0; k < samples; ++k) {
            int first, last;
            rowsOf(e, k, &first, &last);
            for (int r = first; r < last; ++r)
                ++start[size_t(r) * size_t(samples) + size_t(k) + 1];
        }
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<Crossing> crossings(size_t(start.back()));
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (const Edge &e : edges) {
            for (int k = 0; k < samples; ++k) {
                int first, last;
                rowsOf(e, k, &first, &last);
                const double offset = mGrid.samples[size_t(k)].y();
                for (int r = first; r < last; ++r) {
                    const double x = e.x0 + (r + offset - e.y0) * e.dxdy;
                    crossings[size_t(next[size_t(r) * size_t(samples) + size_t(k)]++)] = {x, e.winding};
                }
            }
        }
    }

    // Row by row: the spans of each sample row where the winding is positive, then, with
    // several samples, the pixels by how many of their samples are lit.
    struct Event {
        int column, change;
    };
    std::vector<Event> events;
    const double infinity = std::numeric_limits<double>::infinity();
    for (int r = 0; r < height; ++r) {
        const size_t rowBegin = size_t(r) * size_t(samples);
        if (start[rowBegin] == start[rowBegin + size_t(samples)])
            continue;
        uchar *row = image.scanLine(r);
        events.clear();
        for (int k = 0; k < samples; ++k) {
            Crossing *begin = crossings.data() + start[rowBegin + size_t(k)];
            Crossing *end = crossings.data() + start[rowBegin + size_t(k) + 1];
            std::sort(begin, end, [](const Crossing &a, const Crossing &b) { return a.x < b.x; });
            // The winding of a point is that of the cuts crossing its row to its right.
            int winding = 0;
            for (const Crossing *c = begin; c != end; ++c)
                winding += c->winding;
            const double offset = mGrid.samples[size_t(k)].x();
            double left = -infinity;
            auto span = [&](double right) {
                const int from = cellFrom(left - offset, width);
                const int to = cellFrom(right - offset, width);
                if (from >= to)
                    return;
                if (samples == 1) {
                    paint(row, format, from, to, mGrid.greys[1]);
                } else {
                    events.push_back({from, 1});
                    events.push_back({to, -1});
                }
            };
            for (const Crossing *c = begin; c != end; ++c) {
                if (winding > 0)
                    span(c->x);
                winding -= c->winding;
                left = c->x;
            }
            if (winding > 0)
                span(infinity);
        }
        if (events.empty())
            continue;
        std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.column < b.column; });
        int lit = 0;
        int from = 0;
        for (const Event &e : events) {
            if (e.column > from && lit > 0)
                paint(row, format, from, e.column, mGrid.greys[size_t(lit)]);
            lit += e.change;
            from = e.column;
        }
    }
    return image;
}
