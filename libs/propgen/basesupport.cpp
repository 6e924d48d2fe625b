/*
 * Turns a triangle mesh into support structures and a raft by driving a detector, a sampler, a
 * tree generator and a raft builder that share one private state object. Once model and parameters
 * are set, getSupportValues() runs the stages in order: mesh preparation, the search for tips and
 * overhangs beside the grid build, sampling, the reach check and building. The stages pass their
 * results on through the shared state. getAllSampleInfo() stops after the reach check and hands
 * out the points, while getSupportByEditPoints() builds from points the caller gives. The raft
 * comes last, because making it uses up the raft builder.
 */
#include "basesupport.h"

#include "basesupport_p.h"
#include "globalfacegrid.h"
#include "propgenlog_p.h"

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPropgen, "orl.propgen")

namespace MV_AutoSupport {

namespace {

// No resin printer holds a model a metre across or a metre above the plate. The face grid
// grows with the model's surface (a cell per 1.2 mm) and the bracing with the height of the
// supports: a model many metres large or high, such as one in the wrong units, would exhaust
// memory and time instead of getting supports.
constexpr float kMaxModelExtent = 1000.0f;

// The engine trusts its mesh everywhere after this point, so inconsistent arrays stop here.
bool modelArraysUsable(const std::vector<float> &xyz, const std::vector<int> &tri)
{
    if (xyz.size() % 3 != 0) {
        qCWarning(lcPropgen) << "model rejected:" << xyz.size() << "coordinates are not whole vertices";
        return false;
    }
    if (tri.size() < 3) {
        qCWarning(lcPropgen) << "model rejected: it has no face";
        return false;
    }
    // This has to come before the extent check: comparisons with NaN are false, so a NaN would
    // slip through the minimum, the maximum and the limit unnoticed.
    for (float c : xyz)
        if (!std::isfinite(c)) {
            qCWarning(lcPropgen) << "model rejected: a coordinate is not a finite number";
            return false;
        }
    for (size_t axis = 0; axis < 3 && xyz.size() >= 3; ++axis) {
        // Heights count from the plate, where the supports stand.
        float lo = axis == 2 ? 0.0f : xyz[axis], hi = lo;
        for (size_t i = axis; i < xyz.size(); i += 3) {
            lo = std::min(lo, xyz[i]);
            hi = std::max(hi, xyz[i]);
        }
        // The difference is taken in double because two finite floats can lie further apart than a
        // float can hold. Exactly 1000 mm still passes.
        if (double(hi) - double(lo) > double(kMaxModelExtent)) {
            qCWarning(lcPropgen) << "model rejected: it spans" << double(hi) - double(lo) << "mm, more than"
                                 << kMaxModelExtent;
            return false;
        }
    }
    const long long vertexCount = static_cast<long long>(xyz.size() / 3);
    for (size_t i = 0; i + 2 < tri.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            if (tri[i + k] < 0 || tri[i + k] >= vertexCount) {
                qCWarning(lcPropgen) << "model rejected: face" << i / 3 << "uses vertex" << tri[i + k] << "of"
                                     << vertexCount;
                return false;
            }
    return true;
}

// A damaged record (a NaN or infinite value) keeps the engine's current value for that field
// instead of spreading non-finite coordinates through the result.
void take(float &field, float value)
{
    if (std::isfinite(value)) field = value;
}

} // namespace

BaseSupport::BaseSupport() : d(std::make_unique<BaseSupportPrivate>()) {}

BaseSupport::BaseSupport(CallBackFunc *callback) : BaseSupport()
{
    d->callback = callback;
}

BaseSupport::~BaseSupport() = default;

// Only the pointer is kept, so the callback object must live as long as progress may be reported.
// Null switches the reports off.
void BaseSupport::RegisterCallbacks(CallBackFunc *callback)
{
    d->callback = callback;
}

void BaseSupport::report(int percent)
{
    if (d->callback) d->callback->SetProgress(percent);
}

void BaseSupport::setModelInfo(std::vector<float> &xyz, std::vector<int> &tri, bool order)
{
    if (xyz.empty()) return;
    // A rejected model, like an empty one, leaves the model set earlier in place, since d->model
    // is replaced only at the very end.
    if (!modelArraysUsable(xyz, tri)) return;
    auto mesh = std::make_unique<TriMesh>();
    setInputMesh(xyz, tri, *mesh, order);
    int degenerate = 0;
    for (int f = 0; f < int(mesh->faces.size()); ++f) {
        const Vec3f a = mesh->corner(f, 0), b = mesh->corner(f, 1), c = mesh->corner(f, 2);
        degenerate += (a == b || b == c || c == a) ? 1 : 0;
    }
    // Such faces are common in exported meshes; they carry no direction and are left out of
    // the vertex normals instead of failing the model.
    if (degenerate > 0) qCInfo(lcPropgen) << degenerate << "faces with a zero-length edge carry no normal";
    d->model = std::move(mesh);
}

void BaseSupport::setSupportShapeParas(SupportShape &shape)
{
    // The cap is written back into the caller's structure. A NaN fails the comparison, passes
    // through and is then ignored by take().
    if (shape.topLength > 4.5f) shape.topLength = 4.5f;
    // The builder is gone once getSupportRaft() has made a raft; the raft values are then skipped
    // and the rest still applies.
    RaftBuilder *raft = d->raftBuilder.get();
    if (raft) {
        take(raft->thickness, shape.raftHeight);
        take(raft->innerThickness, shape.raftInner);
        // The angle is turned into its complement: 60 gives a slope of 30, and anything from 90 up
        // gives 0.
        if (std::isfinite(shape.raftAngle)) raft->slopeAngle = 90.0f - std::min(90.0f, shape.raftAngle);
    }
    TreeGenerator &g = d->generator;
    take(g.contactDiameter, shape.contactDiameter);
    take(g.topLength, shape.topLength);
    take(g.topPenetrate, shape.topPenetrate);
    take(g.topDiameter, shape.topDiameter);
    // Three values depend on the middle diameter and change together or not at all. A diameter of
    // 2.4 gives a half of 1.2 and a spacing unit of 2.
    if (std::isfinite(shape.midDiameter)) {
        g.midDiameter = shape.midDiameter;
        g.halfMidDiameter = shape.midDiameter * 0.5f;
        d->spacingUnit = float(double(shape.midDiameter) / 1.2);
    }
    take(g.bottThickness, shape.bottThickness);
}

void BaseSupport::setAutoSupportParas(AutoSupportPara &para)
{
    d->builderType = para.style;
    if (d->spacingUnit < 1.0f) d->spacingUnit = 1.0f;
    float extent = 0.0f;
    if (d->model) {
        d->model->computeBox();
        // The larger side of the footprint sets the sample spacing, so the model has to be set
        // before these parameters. Without one the extent stays 0 and the smallest step applies.
        extent = std::max(d->model->boxMax[0] - d->model->boxMin[0], d->model->boxMax[1] - d->model->boxMin[1]);
    }
    const float r = extent / 60.0f;
    // The step grows in whole multiples of 6 for each started 60 mm: an extent of 60 gives 6, and
    // 150 gives r = 2.5, rounded up to 3, hence 18.
    const float step = r <= 1.0f ? 6.0f : 6.0f * std::ceil(r);
    const float u = d->spacingUnit;
    take(d->density, para.density);
    // Past 100 % the spacing would shrink to nothing and below, and the lattice of a large
    // overhang would never end.
    const float percent = std::min(100.0f, d->density);
    // Runs linearly from step * u at 0 % to 1.5 * u at 100 %. With u = 1 and step = 6, a density
    // of 50 gives (1.5 - 6) * 0.5 + 6 = 3.75.
    const float spacing = (1.5f * u - step * u) * percent / 100.0f + step * u;
    // Limited to 0 to 180 and then cut to whole degrees, so 45.9 becomes 45.
    if (std::isfinite(para.angle)) d->detector.SetOverhangAngle(int(std::max(0.0f, std::min(180.0f, para.angle))));
    if (para.distance > 10.0f) para.distance = 10.0f;
    d->fill = para.fill;
    // The same cell size goes to the shared state, the sampler and the generator, which all work
    // with the one grid divided later by this value; change the three together.
    d->gridCellSize = 1.2f;
    d->sampler.SetSpacing(spacing);
    d->sampler.SetGridCell(1.2f);
    take(d->generator.distance, para.distance);
    d->generator.gridStep = 1.2f;
    d->generator.fill = para.fill;
}

void BaseSupport::setShapeAndAutoParas(SupportShape &shape, AutoSupportPara &para)
{
    // The shape goes first because it sets the spacing unit that the automatic parameters turn
    // into a sample spacing. The other way round, the spacing would follow the previous middle
    // diameter.
    setSupportShapeParas(shape);
    setAutoSupportParas(para);
}

// Hands the current model, or null if there is none, to the three engines. As
// CheckSupportPointNeeded() calls this first, an automatic run picks up a model that was replaced
// since the last one.
void BaseSupport::setSupportElements()
{
    TriMesh *mesh = d->model.get();
    d->detector.SetMesh(mesh);
    d->sampler.SetMesh(mesh);
    d->generator.SetTreeMesh(mesh);
    report(5);
}

void BaseSupport::getSupportValues(TreeInfo &out)
{
    d->generator.LoadTreeParameters();
    CheckSupportPointNeeded();
    CheckSampePointsInFaces();
    SamplePointsHitCheck();
    BuildSupportStructure(d->builderType);
    out = d->generator.result().info;
    report(80);
}

void BaseSupport::CheckSupportPointNeeded()
{
    setSupportElements();
    if (d->model) {
        TriMesh &m = *d->model;
        // The parallel sections share the mesh read-only, so every lazy list exists first.
        m.computeBox();
        m.computeFaceNormals();
        m.computeVertexNormals();
        m.computeNeighbours();
        m.computeAdjacentFaces();
    }
    CheckCutePoints();
    // The pointer is copied only now because CreateRaftBaseMesh() sets it inside the sections of
    // CheckCutePoints().
    d->generator.result().raftBaseMesh = d->raftBaseMesh;
}

void BaseSupport::CheckCutePoints()
{
    // A density of 0 or less turns off the search for tips and overhangs, but the grid and the
    // raft base are still made.
    const bool sampling = d->model && d->density > 0.0f;
    // Face normals become unit vectors before the sections, so the tip pass reads what the
    // overhang pass would have written and that pass only sets face marks.
    if (sampling) d->detector.NormaliseFaceNormals();
#pragma omp parallel sections
    {
#pragma omp section
        {
            if (sampling) d->detector.FindTipPoints(d->tipPoints);
        }
#pragma omp section
        {
            if (sampling) d->detector.FindOverhangFaces(d->overhangFaces);
        }
#pragma omp section
        {
            if (d->model) {
                // The order inside this section matters: the sampler and the raft base both use
                // the grid that is divided here.
                DivideGlobalGrids(d->gridCellSize);
                d->sampler.SetGrid(&d->grid);
                CreateRaftBaseMesh();
            }
        }
    }
    // Reported after the sections have joined, so the callback runs on the calling thread and not
    // on a worker.
    report(15);
    report(20);
}

void BaseSupport::CheckSampePointsInFaces()
{
    if (d->model && d->density > 0.0f) {
        // The minima come first because the area sampling takes their vertices and points as
        // input.
        d->sampler.FindLocalMinima(d->minima.vertices, d->minima.points);
        report(30);
        report(40);
        d->sampler.SampleOverhangAreas(d->overhangFaces, d->minima.vertices, d->minima.points, d->areaSamples);
        report(50);
        d->sampler.SampleRidges(d->overhangFaces, d->ridgeSamples);
        report(55);
    }
    // Runs without a model or density too, so the final list is set in either case. The minima are
    // passed in but also stay a list of their own, which the reach check and the builder still
    // need; the other inputs are cleared below.
    FaceSampler::MergeSamples(d->tipPoints, d->areaSamples, d->ridgeSamples, d->minima.points, d->finalSamples);
    d->overhangFaces.clear();
    d->tipPoints.clear();
    d->areaSamples.clear();
    d->ridgeSamples.clear();
}

void BaseSupport::SamplePointsHitCheck()
{
    TriMesh *mesh = d->model.get();
    // Landings and blocked marks run parallel to the points, entry i describing point i. The
    // minima get a separate call because they are checked with the last flag set.
    d->generator.CheckReach(mesh, d->grid, d->finalSamples, d->landings, d->blocked, false);
    report(60);
    d->generator.CheckReach(mesh, d->grid, d->minima.points, d->minima.landings, d->minima.blocked, true);
    report(65);
}

void BaseSupport::BuildSupportStructure(int type)
{
    std::vector<SamplePoint> points = d->finalSamples;
    // The minima are appended after the samples in all three lists, so one index still fits them
    // all: with 5 samples, the minimum at index 1 is entry 6 of points, blocked and landings.
    points.insert(points.end(), d->minima.points.begin(), d->minima.points.end());
    std::vector<bool> blocked = d->blocked;
    blocked.insert(blocked.end(), d->minima.blocked.begin(), d->minima.blocked.end());
    std::vector<Vec3f> landings = d->landings;
    landings.insert(landings.end(), d->minima.landings.begin(), d->minima.landings.end());
    if (d->model) runBuilder(type, points, SupportGrid{d->grid, landings, blocked});
    d->finalSamples.clear();
    d->minima.points.clear();
    d->minima.blocked.clear();
    d->minima.landings.clear();
    report(70);
}

void BaseSupport::runBuilder(int type, std::vector<SamplePoint> &points, const SupportGrid &grid)
{
    TreeResult &result = d->generator.result();
    // Type 0 builds vertical supports and type 1 branching ones; any other value builds nothing
    // and leaves the result as it is.
    if (type == 0) TreeGenerator::BuildVerticalSupports(result, *d->model, points, grid);
    else if (type == 1) TreeGenerator::BuildBranchingSupports(result, *d->model, points, grid);
}

// Runs the automatic stages without building and appends one entry per reachable point to each of
// the three lists, so they stay in step. The inner vectors are allocated here and belong to the
// caller.
void BaseSupport::getAllSampleInfo(std::vector<std::vector<float> *> &positions,
                                   std::vector<std::vector<float> *> &normals, std::vector<int> &faces)
{
    CheckSupportPointNeeded();
    CheckSampePointsInFaces();
    SamplePointsHitCheck();
    const auto append = [&](const std::vector<SamplePoint> &list, const std::vector<bool> &blocked) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (blocked[i]) continue;
            const SamplePoint &s = list[i];
            positions.push_back(new std::vector<float>{s.position[0], s.position[1], s.position[2]});
            normals.push_back(new std::vector<float>{s.normal[0], s.normal[1], s.normal[2]});
            faces.push_back(int(s.faceIndex));
        }
    };
    append(d->finalSamples, d->blocked);
    append(d->minima.points, d->minima.blocked);
    d->finalSamples.clear();
    // BuildSupportStructure() does not run on this path, so the points it would have emptied are
    // dropped here.
    d->minima = LocalMinima();
}

void BaseSupport::getSupportByEditPoints(std::vector<std::vector<float> *> &points,
                                         std::vector<std::vector<float> *> &normals, TreeInfo &out)
{
    if (d->model) {
        DivideGlobalGrids(d->gridCellSize);
        d->sampler.SetGrid(&d->grid);
        CreateRaftBaseMesh();
    }
    report(20);
    if (d->model) {
        d->model->computeVertexNormals();
        d->model->computeNeighbours();
        d->model->computeAdjacentFaces();
    }
    d->generator.LoadTreeParameters();
    d->generator.result().raftBaseMesh = d->raftBaseMesh;
    std::vector<SamplePoint> samples;
    std::vector<bool> blocked;
    std::vector<Vec3f> landings;
    // Points and normals are paired by index and the surplus is ignored: 5 points with 3 normals
    // give 3 pairs.
    const size_t count = std::min(points.size(), normals.size());
    for (size_t i = 0; i < count && d->model; ++i) {
        // A missing or short list is a point the caller did not give.
        if (!points[i] || !normals[i] || points[i]->size() < 3 || normals[i]->size() < 3) continue;
        const std::vector<float> &p = *points[i], &n = *normals[i];
        const Vec3f position(p[0], p[1], p[2]);
        Vec3f landing;
        // A point that finds no surface to land on is left out, so the three lists hold only
        // points with a landing and none needs a blocked mark.
        if (!d->model->DropToSurface(d->grid, position, d->gridCellSize, landing)) continue;
        samples.push_back({-1.0, normalized(Vec3f(n[0], n[1], n[2])), position});
        blocked.push_back(false);
        landings.push_back(landing);
    }
    report(30);
    // The generator gets its mesh through setSupportElements(), which this method does not call.
    // Without an earlier automatic run nothing is built, and the caller receives the info as it
    // stands.
    if (d->model && d->generator.mesh) runBuilder(d->builderType, samples, SupportGrid{d->grid, landings, blocked});
    out = d->generator.result().info;
    report(80);
}

void BaseSupport::DivideGlobalGrids(float s)
{
    if (d->model) divideGlobalGrids(*d->model, d->grid, s);
}

void BaseSupport::CreateRaftBaseMesh()
{
    if (!d->model) return;
    // The raft builder owns the base mesh; once a raft has consumed the builder there is no
    // owner left, and the builders then work without a footprint outline.
    if (!d->raftBuilder) {
        d->raftBaseMesh = nullptr;
        return;
    }
    auto base = createRaftBaseMesh(d->grid, d->model->boxMin, d->gridCellSize);
    // Taken before the move empties the owner. The raw pointer is valid only while the raft
    // builder keeps the mesh.
    d->raftBaseMesh = base.get();
    d->raftBuilder->setBaseMesh(std::move(base));
}

void BaseSupport::getSupportRaft(std::vector<std::vector<float> *> &xyz, std::vector<std::vector<int> *> &tri,
                                 RaftBuilder::RaftType type)
{
    if (type == RaftBuilder::None || !d->raftBuilder) return;
    RaftBuilder &raft = *d->raftBuilder;
    if (type == RaftBuilder::Hull) {
        std::vector<Vec3f> samples;
        RaftBuilder::SampleFootprint(d->model.get(), d->gridCellSize, samples);
        raft.SetFootprintSamples(samples);
        raft.BuildHullRaft();
    } else if (type == RaftBuilder::Cell) {
        raft.BuildCellRaft();
    } else if (type == RaftBuilder::Outline) {
        raft.BuildOutlineRaft();
    }
    raft.ReleaseWorkData();
    // Both plain pointers to the base mesh are cleared, since the mesh cannot outlast the builder
    // that is destroyed at the end.
    d->raftBaseMesh = nullptr;
    d->generator.result().raftBaseMesh = nullptr;
    std::unique_ptr<TriMesh> mesh = raft.takeRaftMesh();
    if (mesh) {
        // release() gives up ownership because ConvertMeshToTriLists() deletes the meshes it is
        // given.
        std::vector<TriMesh *> meshes{mesh.release()};
        std::vector<bool> flags;
        ConvertMeshToTriLists(meshes, flags, xyz, tri);
    }
    // One builder makes one raft: a later call returns at the top, whereas a call with type None
    // leaves the builder usable.
    d->raftBuilder.reset();
}

// Flattens each mesh into plain lists and consumes it: 4 vertices and 2 faces give 12 floats and 6
// indices. Null entries are skipped without a place in the output. The new lists pass to the
// caller, and each deleted mesh is set to null in the input so that no dangling pointer stays
// behind.
void BaseSupport::ConvertMeshToTriLists(std::vector<TriMesh *> &meshes, std::vector<bool> &flags,
                                        std::vector<std::vector<float> *> &xyzLists,
                                        std::vector<std::vector<int> *> &indexLists)
{
    for (TriMesh *&mesh : meshes) {
        if (!mesh) continue;
        auto *coords = new std::vector<float>;
        coords->reserve(mesh->vertices.size() * 3);
        for (const Vec3f &p : mesh->vertices) coords->insert(coords->end(), {p[0], p[1], p[2]});
        auto *indices = new std::vector<int>;
        indices->reserve(mesh->faces.size() * 3);
        for (const TriFace &f : mesh->faces) indices->insert(indices->end(), {f.v[0], f.v[1], f.v[2]});
        flags.push_back(false);
        xyzLists.push_back(coords);
        indexLists.push_back(indices);
        delete mesh;
        mesh = nullptr;
    }
}

} // namespace MV_AutoSupport
