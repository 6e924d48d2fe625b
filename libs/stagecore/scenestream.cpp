/*
 * Converts the parts of a scene file between memory and a QDataStream. The helpers at the top
 * handle branch trees, point pairs and bar relations. They rest on the SceneStream primitives,
 * which test sizes and values, and the stream operators for TreeShapePara and TreeInfo put both
 * together. Each reader takes its fields in exactly the order its writer put them, since nothing
 * in the data marks where a field begins. The stream's status is the shared state: once it has
 * failed, the checks that follow fail too. Callers run setup() first, because the size checks
 * assume four-byte floats.
 */
#include "scenestream_p.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>

using MV_AutoSupport::TreeInfo;
using MV_AutoSupport::TreeNode;
using MV_AutoSupport::Vec3f;

namespace {
constexpr qint64 kWordBytes = 4;
constexpr qint64 kPointBytes = 3 * kWordBytes;
// A tree node: its point and its child count.
constexpr qint64 kTreeNodeBytes = kPointBytes + kWordBytes;
// The smallest element: a root without children, the trunk top and an empty point count.
constexpr qint64 kTreeElementBytes = kTreeNodeBytes + kPointBytes + kWordBytes;
// Converted through a buffer of this many words.
constexpr qint64 kChunkWords = 1 << 14;
// Read in pieces, so no single read length overflows.
constexpr qint64 kReadChunkBytes = qint64(1) << 26;
// The length word QDataStream stores for a null QString; no characters follow it, whereas an empty
// string stores length 0.
constexpr quint32 kNullString = 0xFFFFFFFFu;

// Reads a node, then its children depth first. out stays null until the whole subtree has been
// read, so a caller never receives part of a tree.
bool readTreeNode(QDataStream &stream, int depth, TreeNode *&out)
{
    out = nullptr;
    // The root is at depth 0, so depth 256 is still read and 257 fails. A level costs only 16
    // bytes in the file, so the byte checks alone would not bound the recursion.
    if (depth > SceneStream::kMaxTreeDepth)
        return SceneStream::fail(stream);
    Vec3f position;
    qint32 childCount = 0;
    // Each child needs at least 16 bytes, a point and its own count. With 40 bytes left, a count
    // of 2 passes and 3 fails, before anything is reserved.
    if (!SceneStream::readPoint(stream, position) || !SceneStream::readCount(stream, childCount, kTreeNodeBytes))
        return false;
    auto *node = new TreeNode(position);
    node->children.reserve(size_t(childCount));
    for (qint32 i = 0; i < childCount; ++i) {
        TreeNode *child = nullptr;
        if (!readTreeNode(stream, depth + 1, child)) {
            // The child that failed has already freed itself and come back null, so only this node
            // and the children attached to it remain to be freed.
            TreeNode::destroyTreeNode(node);
            return false;
        }
        node->children.push_back(child);
    }
    out = node;
    return true;
}

void writeTreeNode(QDataStream &stream, const TreeNode &node)
{
    SceneStream::writePoint(stream, node.position);
    // Null children are left out of the count as well as the loop below, so the count matches the
    // nodes that follow it.
    int children = 0;
    for (const TreeNode *child : node.children)
        children += child ? 1 : 0;
    stream << qint32(children);
    for (const TreeNode *child : node.children) {
        if (child)
            writeTreeNode(stream, *child);
    }
}

bool readPointList(QDataStream &stream, std::vector<Vec3f> &points)
{
    return SceneStream::readList(stream, points, kPointBytes, SceneStream::readPoint);
}

// Pins and bars: a count, then two points each.
void writePairs(QDataStream &stream, const std::vector<std::vector<Vec3f>> &pairs)
{
    // The count goes out before the pairs, so it must use the same test as the loop below. With
    // sizes 2, 3 and 2 it is 2; writing 3 would make the reader take later data for a third pair.
    const auto whole = std::count_if(pairs.begin(), pairs.end(), [](const auto &p) { return p.size() == 2; });
    stream << qint32(whole);
    for (const std::vector<Vec3f> &pair : pairs) {
        if (pair.size() != 2)
            continue;
        SceneStream::writePoint(stream, pair[0]);
        SceneStream::writePoint(stream, pair[1]);
    }
}

bool readPairs(QDataStream &stream, std::vector<std::vector<Vec3f>> &pairs)
{
    return SceneStream::readList(stream, pairs, 2 * kPointBytes, [](QDataStream &s, std::vector<Vec3f> &pair) {
        pair.resize(2);
        return SceneStream::readPoint(s, pair[0]) && SceneStream::readPoint(s, pair[1]);
    });
}

// Read into the list in place, so the caller's clean-up frees every tree read before a failure.
bool readElements(QDataStream &stream, std::vector<TreeInfo::TreeElement> &elements)
{
    return SceneStream::readList(stream, elements, kTreeElementBytes, [](QDataStream &s, TreeInfo::TreeElement &e) {
        return readTreeNode(s, 0, e.root) && SceneStream::readPoint(s, e.trunkTop) && readPointList(s, e.trunkPoints);
    });
}

// Each relation is a key, a count and that many bar numbers, so even one without bars takes 8
// bytes.
bool readRelations(QDataStream &stream, std::map<int, std::set<int>> &relations)
{
    qint32 count = 0;
    if (!SceneStream::readCount(stream, count, 2 * kWordBytes))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        qint32 key = 0;
        qint32 bars = 0;
        // A failed read of the key is caught by readCount just below, which tests the status after
        // its own read.
        stream >> key;
        if (!SceneStream::readCount(stream, bars, kWordBytes))
            return false;
        // The entry is created even when no bars follow, so an empty set survives a save and a
        // load. A repeated key adds its bars to the same set.
        std::set<int> &set = relations[key];
        for (qint32 b = 0; b < bars; ++b) {
            qint32 bar = 0;
            stream >> bar;
            set.insert(bar);
        }
        // The bars are read without a test each; a short read among them shows in the status here.
        if (!SceneStream::ok(stream))
            return false;
    }
    return true;
}

} // namespace

namespace SceneStream {

// QDataStream starts out big-endian and writes floats in double precision, so both settings are
// needed on the writing and the reading side.
void setup(QDataStream &stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

// The first failure is kept, so a read past the end is not relabelled as corrupt by callers
// further up. Returning false lets a check end in a single return statement.
bool fail(QDataStream &stream)
{
    if (stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

bool ok(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok;
}

// Gives 0 without a device or when the position is beyond the end, so a count above zero is then
// refused.
qint64 bytesLeft(const QDataStream &stream)
{
    const QIODevice *device = stream.device();
    return device ? std::max<qint64>(0, device->size() - device->pos()) : 0;
}

bool readCount(QDataStream &stream, qint32 &count, qint64 recordBytes)
{
    count = 0;
    qint32 value = 0;
    stream >> value;
    if (!ok(stream))
        return false;
    // The product is taken in 64 bits, so a huge count cannot wrap round and pass. With 24-byte
    // records and 100 bytes left, 4 passes (96) and 5 fails (120).
    if (value < 0 || qint64(value) * recordBytes > bytesLeft(stream))
        return fail(stream);
    count = value;
    return true;
}

bool readFloat(QDataStream &stream, float &value)
{
    stream >> value;
    if (!ok(stream))
        return false;
    return std::isfinite(value) || fail(stream);
}

bool readPoint(QDataStream &stream, Vec3f &point)
{
    return readFloat(stream, point[0]) && readFloat(stream, point[1]) && readFloat(stream, point[2]);
}

void writePoint(QDataStream &stream, const Vec3f &point)
{
    stream << point[0] << point[1] << point[2];
}

bool readString(QDataStream &stream, QString &text)
{
    text.clear();
    if (!ok(stream))
        return false;
    char raw[4];
    // The length is only peeked at, because QDataStream must still read it itself below. Testing
    // it first keeps a bad length from reaching QDataStream's own string reader.
    if (stream.device()->peek(raw, 4) != 4) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const quint32 bytes = qFromLittleEndian<quint32>(raw);
    // Characters are UTF-16, so the byte length must be even. The 4 subtracted are the length
    // word, still unread: with 20 bytes left, the text may take 16, or eight characters.
    if (bytes != kNullString && (bytes % 2 != 0 || qint64(bytes) > bytesLeft(stream) - 4))
        return fail(stream);
    stream >> text;
    return ok(stream);
}

// Copies through a buffer so the caller's words stay unchanged on any byte order. 40000 words go
// out as 16384, 16384 and 7232; a stream that has failed ends the loop, and the caller sees it in
// the status.
void writeWords(QDataStream &stream, const void *words, qint64 count)
{
    const auto *from = static_cast<const quint32 *>(words);
    quint32 buffer[kChunkWords];
    for (qint64 done = 0; done < count && ok(stream);) {
        const qint64 n = std::min(kChunkWords, count - done);
        qToLittleEndian<quint32>(from + done, n, buffer);
        stream.writeRawData(reinterpret_cast<const char *>(buffer), int(n * kWordBytes));
        done += n;
    }
}

bool readWords(QDataStream &stream, void *words, qint64 count)
{
    if (!ok(stream))
        return false;
    // Tested for the whole block before the first read, so a count too large for the file leaves
    // words untouched.
    if (count * kWordBytes > bytesLeft(stream))
        return fail(stream);
    auto *bytes = static_cast<char *>(words);
    for (qint64 done = 0; done < count * kWordBytes;) {
        const qint64 n = std::min(kReadChunkBytes, count * kWordBytes - done);
        if (stream.readRawData(bytes + done, int(n)) != int(n)) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        done += n;
    }
    // Converted in place once all the bytes are there; on a little-endian machine the values stay
    // as they are.
    qFromLittleEndian<quint32>(words, count, words);
    return true;
}

// The offset counts from the start of the device, and a successful read leaves the position just
// behind the section. An empty result can mean a section of length 0 or a failure; only the status
// tells them apart.
QByteArray readSection(QDataStream &stream, quint32 offset, quint32 length)
{
    QIODevice *device = stream.device();
    // Added as 64-bit values: in 32 bits, offset 4294967290 plus length 10 would wrap to 4 and
    // seem to fit.
    if (!ok(stream) || !device || qint64(offset) + qint64(length) > device->size() || !device->seek(offset)) {
        fail(stream);
        return QByteArray();
    }
    QByteArray bytes = device->read(length);
    if (bytes.size() != int(length)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return QByteArray();
    }
    return bytes;
}

} // namespace SceneStream

// The order of these fields is the file format; a change here needs the same change in the reader
// below.
QDataStream &operator<<(QDataStream &stream, const TreeShapePara &shape)
{
    stream << shape.top.contactShape << shape.top.contactDepth << shape.top.contactDiameter;
    stream << shape.top.shape << shape.top.diameter << shape.top.length << shape.top.angle;
    stream << shape.mid.shape << shape.mid.diameter << shape.mid.length;
    stream << shape.bott.shape << shape.bott.diameter << shape.bott.thickness;
    stream << shape.bott.contactShape << shape.bott.contactDiameter << shape.bott.contactDepth;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, TreeShapePara &shape)
{
    using namespace SceneStream;
    if (bytesLeft(stream) < SceneStream::kTreeShapeBytes) {
        fail(stream);
        return stream;
    }
    // Reading stops at the first field that fails. Fields read before it keep their new values, so
    // the shape is usable only if the status is still good.
    const bool whole = readString(stream, shape.top.contactShape) && readFloat(stream, shape.top.contactDepth)
        && readFloat(stream, shape.top.contactDiameter) && readString(stream, shape.top.shape)
        && readFloat(stream, shape.top.diameter) && readFloat(stream, shape.top.length)
        && readFloat(stream, shape.top.angle) && readString(stream, shape.mid.shape)
        && readFloat(stream, shape.mid.diameter) && readFloat(stream, shape.mid.length)
        && readString(stream, shape.bott.shape) && readFloat(stream, shape.bott.diameter)
        && readFloat(stream, shape.bott.thickness) && readString(stream, shape.bott.contactShape)
        && readFloat(stream, shape.bott.contactDiameter) && readFloat(stream, shape.bott.contactDepth);
    if (!whole)
        fail(stream);
    return stream;
}

namespace MV_AutoSupport {

QDataStream &operator<<(QDataStream &stream, const TreeInfo &info)
{
    writePairs(stream, info.tinyPins);
    writePairs(stream, info.crossBars);
    stream << qint32(info.treeElements.size());
    for (const TreeInfo::TreeElement &element : info.treeElements) {
        // A tree without branches still needs its root: the joint at the trunk's top.
        const TreeNode top(element.trunkTop);
        // A null root is stored as a lone node at the trunk top, so it comes back from a load as a
        // real node without children.
        writeTreeNode(stream, element.root ? *element.root : top);
        SceneStream::writePoint(stream, element.trunkTop);
        stream << qint32(element.trunkPoints.size());
        for (const Vec3f &p : element.trunkPoints)
            SceneStream::writePoint(stream, p);
    }
    stream << qint32(info.relatedBars.size());
    for (const auto &[tree, bars] : info.relatedBars) {
        stream << qint32(tree) << qint32(bars.size());
        for (int bar : bars)
            stream << qint32(bar);
    }
    return stream;
}

// Everything is read into a local TreeInfo and moved to info only when complete, so info never
// holds a partial result.
QDataStream &operator>>(QDataStream &stream, TreeInfo &info)
{
    TreeInfo read;
    const bool whole = readPairs(stream, read.tinyPins) && readPairs(stream, read.crossBars)
                       && readElements(stream, read.treeElements) && readRelations(stream, read.relatedBars);
    if (whole) {
        info = std::move(read);
    } else {
        // This covers the trees completed before the failure; the tree that was being read has
        // been freed by readTreeNode, which left its root null.
        for (TreeInfo::TreeElement &element : read.treeElements)
            TreeNode::destroyTreeNode(element.root);
        info = TreeInfo();
    }
    return stream;
}

} // namespace MV_AutoSupport
