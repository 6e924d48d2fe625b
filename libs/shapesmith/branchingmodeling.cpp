/*
 * Keeps a skeleton of nodes and edges and turns it into one triangle mesh. Nodes are stored by id
 * and edges by a key made of their two ids; each edge points at its nodes, and linked nodes list
 * each other as surround nodes, so changes to the graph must keep all three in step. Changes also
 * clear m_treeValid, and the mesh is rebuilt when its vertices or indices are next asked for.
 * Copying or moving a model ends in adoptGraph, which makes the stored nodes and edges name their
 * new owner.
 */
#include "branchingmodeling.h"

#include "primitives.h"
#include "shapesmithlog_p.h"

#include <QHash>

#include <algorithm>
#include <vector>

BranchingModeling::BranchingModeling(const BranchingModeling &other)
    : m_nodes(other.m_nodes), m_edges(other.m_edges), m_nodeEdges(other.m_nodeEdges), m_baseValid(other.m_baseValid),
      m_baseVertices(other.m_baseVertices), m_offset(other.m_offset), m_treeValid(other.m_treeValid),
      m_totalVertices(other.m_totalVertices), m_totalIndices(other.m_totalIndices)
{
    // Until this call the copied edges and surround sets still point at the nodes of other.
    adoptGraph(&other);
}

BranchingModeling::BranchingModeling(BranchingModeling &&other) noexcept
    : m_nodes(std::move(other.m_nodes)), m_edges(std::move(other.m_edges)), m_nodeEdges(other.m_nodeEdges),
      m_baseValid(other.m_baseValid), m_baseVertices(std::move(other.m_baseVertices)), m_offset(other.m_offset),
      m_treeValid(other.m_treeValid), m_totalVertices(std::move(other.m_totalVertices)),
      m_totalIndices(std::move(other.m_totalIndices))
{
    // A moved-from map need not be empty, so both are cleared; the mesh arrays went with the move
    // as well, so the source may no longer count its mesh as valid.
    other.m_nodes.clear();
    other.m_edges.clear();
    other.m_treeValid = false;
    adoptGraph(nullptr);
}

BranchingModeling &BranchingModeling::operator=(const BranchingModeling &other)
{
    if (this != &other) {
        // The copy is finished before anything here is replaced, so a copy that throws leaves this
        // model as it was. The move then adopts the nodes a second time, as they name the local
        // copy as their model.
        BranchingModeling copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BranchingModeling &BranchingModeling::operator=(BranchingModeling &&other) noexcept
{
    // Moving a model onto itself would end with its own maps being cleared below.
    if (this != &other) {
        m_nodes = std::move(other.m_nodes);
        m_edges = std::move(other.m_edges);
        m_nodeEdges = other.m_nodeEdges;
        m_baseValid = other.m_baseValid;
        m_baseVertices = std::move(other.m_baseVertices);
        m_offset = other.m_offset;
        m_treeValid = other.m_treeValid;
        m_totalVertices = std::move(other.m_totalVertices);
        m_totalIndices = std::move(other.m_totalIndices);
        other.m_nodes.clear();
        other.m_edges.clear();
        other.m_treeValid = false;
        adoptGraph(nullptr);
    }
    return *this;
}

// Moved nodes stay where they were and only change owner; copied ones are new, and every pointer
// at a node of the source is turned to the node of this model with the same place in the map.
// Pointers at nodes outside the source are kept.
void BranchingModeling::adoptGraph(const BranchingModeling *source)
{
    // Maps each source node to its copy. It stays empty after a move, and the lookup below then
    // returns the pointer it was given.
    QHash<const SkeletonNode *, SkeletonNode *> ours;
    if (source) {
        ours.reserve(int(m_nodes.size()));
        auto theirs = source->m_nodes.begin();
        for (auto &entry : m_nodes)
            ours.insert(&(theirs++)->second, &entry.second);
    }
    const auto adopted = [&ours](SkeletonNode *node) { return ours.value(node, node); };

    for (auto &entry : m_nodes) {
        SkeletonNode &node = entry.second;
        node.m_model = this;
        if (source) {
            // The set is keyed by the pointers themselves, so they cannot be changed in place and
            // a new set is filled instead.
            QSet<SkeletonNode *> surround;
            surround.reserve(node.m_surround.size());
            for (SkeletonNode *n : qAsConst(node.m_surround))
                surround.insert(adopted(n));
            node.m_surround = surround;
        }
    }
    for (auto &entry : m_edges) {
        SkeletonEdge &edge = entry.second;
        edge.m_model = this;
        edge.m_nodeA = adopted(edge.m_nodeA);
        edge.m_nodeB = adopted(edge.m_nodeB);
    }
}

SkeletonNode *BranchingModeling::addNode(const QVector3D &position, float diameter, float auxValue)
{
    return addNode(SkeletonNode(position, diameter, auxValue, this));
}

// A node whose id is already stored overwrites that record at the same address, so edges pointing
// at it stay valid and now refer to the new contents.
SkeletonNode *BranchingModeling::addNode(SkeletonNode node)
{
    // A stored node belongs to this model, whatever model the caller's node named.
    node.m_model = this;
    const unsigned id = node.id();
    m_treeValid = false;
    return &m_nodes.insert_or_assign(id, std::move(node)).first->second;
}

void BranchingModeling::addEdge(SkeletonNode *a, SkeletonNode *b)
{
    if (!a || !b || a == b) {
        qCWarning(lcShapeSmith) << "An edge needs two different nodes";
        return;
    }
    // The key does not depend on the order of the ends, so adding b-a after a-b replaces the
    // record instead of storing a second edge. The record keeps the bare pointers, so both nodes
    // must outlive it.
    m_edges.insert_or_assign(CreateKey(a->id(), b->id()), SkeletonEdge(a, b, this));
    a->insertSurroundNode(b);
    b->insertSurroundNode(a);
    m_treeValid = false;
}

void BranchingModeling::removeEdge(const SkeletonEdge *e)
{
    if (!e)
        return;
    // Both ends are read before anything is erased, so e may be the stored edge; in that case it
    // is gone after this call.
    unlink(e->getNodeA(), e->getNodeB());
    m_treeValid = false;
}

// Undoes the three parts of addEdge: both surround entries and the edge record. Clearing
// m_treeValid is left to the callers.
void BranchingModeling::unlink(SkeletonNode *a, SkeletonNode *b)
{
    a->removeSurroundNode(b);
    b->removeSurroundNode(a);
    m_edges.erase(CreateKey(a->id(), b->id()));
}

void BranchingModeling::removeNode(SkeletonNode *n)
{
    if (!n)
        return;
    // Kept in a local because n itself may be destroyed by the final erase, while the edges are
    // still matched by id before it.
    const unsigned id = n->id();
    // n may be a copy of the stored node (the getters hand out const nodes only): the surround
    // sets hold the stored one, which is destroyed below.
    const auto stored = m_nodes.find(id);
    SkeletonNode *storedNode = stored == m_nodes.end() ? nullptr : &stored->second;
    for (auto &entry : m_nodes) {
        entry.second.removeSurroundNode(n);
        entry.second.removeSurroundNode(storedNode);
    }
    // Edges point at their nodes, so those with this id at either end go before the node does.
    // Erasing returns the next iterator, which keeps the loop valid.
    for (auto it = m_edges.begin(); it != m_edges.end();) {
        unsigned first, second;
        ReverseKey(it->first, first, second);
        it = (first == id || second == id) ? m_edges.erase(it) : std::next(it);
    }
    m_nodes.erase(id);
    m_treeValid = false;
}

void BranchingModeling::addNodeAtEdge(const SkeletonNode &node, const SkeletonEdge *e)
{
    if (!e)
        return;
    // e may be the stored record itself, which unlinking destroys.
    SkeletonNode *a = e->getNodeA();
    SkeletonNode *b = e->getNodeB();
    // Splits a-b into a-middle and middle-b. The old edge is taken out first, so that a and b no
    // longer list each other as neighbours.
    unlink(a, b);
    SkeletonNode *middle = addNode(node);
    addEdge(middle, a);
    addEdge(middle, b);
    m_treeValid = false;
}

SkeletonEdge *BranchingModeling::getEdge(quint64 key)
{
    const auto it = m_edges.find(key);
    return it == m_edges.end() ? nullptr : &it->second;
}

SkeletonEdge *BranchingModeling::getEdge(unsigned idA, unsigned idB)
{
    return getEdge(CreateKey(idA, idB));
}

SkeletonEdge *BranchingModeling::getEdge(SkeletonNode *a, SkeletonNode *b)
{
    return a && b ? getEdge(a->id(), b->id()) : nullptr;
}

quint64 BranchingModeling::getEdgeId(SkeletonNode *a, SkeletonNode *b)
{
    // 0 can stand for "no key": of two ids that differ, the larger is at least 1 and fills the low
    // half. The key is computed whether or not such an edge is stored.
    return a && b ? CreateKey(a->id(), b->id()) : 0;
}

// Drops everything that depends on the number of ring corners: the base ring, the tree mesh and
// the kernel of each node. Each is built again when next needed.
void BranchingModeling::setNodeEdges(int nodeEdges)
{
    m_nodeEdges = nodeEdges;
    m_baseValid = false;
    m_treeValid = false;
    for (auto &entry : m_nodes)
        entry.second.invalidateKernel();
}

void BranchingModeling::setOffset(float offset)
{
    m_offset = offset;
    m_treeValid = false;
}

// The reference is to the cached array, which a later rebuild refills. Vertices and indices belong
// together only if the model is not changed between the two calls.
const QVector<QVector3D> &BranchingModeling::getTotalVertices()
{
    if (!m_treeValid)
        updateTreeMesh();
    return m_totalVertices;
}

const QVector<int> &BranchingModeling::getTotalIndices()
{
    if (!m_treeValid)
        updateTreeMesh();
    return m_totalIndices;
}

quint64 BranchingModeling::CreateKey(quint64 idA, quint64 idB)
{
    // The smaller id takes the high 32 bits: ids 7 and 3, in either order, give 3 * 2^32 + 7 =
    // 12884901895. The parameters are 64 bits wide so that the shift keeps the whole id.
    return (std::min(idA, idB) << 32) + std::max(idA, idB);
}

// Gives the smaller id first, 3 and then 7 for the key above; the order in which the ends were
// passed is not kept.
void BranchingModeling::ReverseKey(quint64 key, unsigned &first, unsigned &second)
{
    first = unsigned(key >> 32);
    second = unsigned(key & 0xFFFFFFFFu);
}

const QVector<QVector3D> &BranchingModeling::baseVertices()
{
    if (!m_baseValid) {
        const std::vector<QVector3D> ring = ShapeSmith::createPolygon3D(0.5f, {}, m_nodeEdges, false);
        m_baseVertices = QVector<QVector3D>(ring.begin(), ring.end());
        m_baseValid = true;
    }
    return m_baseVertices;
}

// Appends the joint mesh of each node first and then a tube for each edge. Tubes add no vertices:
// they connect rings that are already part of the joints, so the joints must be placed before
// them.
void BranchingModeling::updateTreeMesh()
{
    m_treeValid = true;
    m_totalVertices.clear();
    m_totalIndices.clear();

    struct Placed {
        const SkeletonNode *node;
        int base;
        int count;
    };
    QHash<unsigned, Placed> placed;
    placed.reserve(int(m_nodes.size()));
    for (auto &entry : m_nodes) {
        SkeletonNode &node = entry.second;
        const int base = m_totalVertices.size();
        const QVector<QVector3D> &vertices = node.getKernelMeshVertices();
        m_totalVertices += vertices;
        // Joint indices count from the node's own first vertex. If the nodes before it took 20
        // vertices, its index 3 becomes 23.
        for (int index : node.getKernelMeshIndices())
            m_totalIndices << index + base;
        placed.insert(entry.first, {&node, base, vertices.size()});
    }

    const int n = baseVertices().size();
    // The ring of an end, or -1 when that end has none in its node's joint.
    const auto ringStart = [&placed, n](const SkeletonEdge &edge, SkeletonNode *end) {
        const int begin = int(edge.getKernelIndexBeginning(end));
        const auto it = placed.constFind(end->id());
        // The ring must lie wholly inside the joint: with n = 8 and 20 vertices, a start of 12
        // just fits and 13 does not. The pointer is compared as well, so a different node object
        // with the same id is not accepted.
        if (!edge.getIsValid(end) || begin < 0 || it == placed.constEnd() || it->node != end || begin + n > it->count)
            return -1;
        return it->base + begin;
    };
    for (const auto &entry : m_edges) {
        const SkeletonEdge &edge = entry.second;
        const int a0 = ringStart(edge, edge.getNodeA());
        const int b0 = ringStart(edge, edge.getNodeB());
        // A tube needs a ring at both ends; otherwise the edge adds no triangles.
        if (a0 < 0 || b0 < 0)
            continue;
        for (int i = 0; i < n; ++i) {
            const int next = (i + 1) % n;
            // Two triangles close the side between corners i and next, pairing equal corner
            // numbers of both rings. With a0 = 0, b0 = 20, n = 8 and i = 7, next wraps to 0 and
            // they are (0, 7, 27) and (27, 20, 0). A whole tube takes 6n indices, here 48.
            m_totalIndices << a0 + next << a0 + i << b0 + i << b0 + i << b0 + next << a0 + next;
        }
    }
}
