/*
 * Stores the instances under a root node as a fixed-size header, a table with one fixed-size entry
 * per instance, and the node data that MainInstFilter streams. Saving runs header, table, nodes
 * and table again: the first table pass takes up the space ahead of the data, the second
 * overwrites it with the entries as they stand after the nodes were streamed. Reading runs header,
 * table, nodes, each step relying on the fields the one before it filled. The steps share the open
 * file and the table, and a failed write step blocks the later ones and makes closing discard the
 * output.
 */
#include "scenefile.h"

#include "instnode.h"
#include "maininstfilter.h"
#include "scene.h"
#include "scenestream_p.h"

#include <QDataStream>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcSceneFile, "orl.stagecore.scenefile", QtInfoMsg)

namespace {
// Byte positions of 32-bit little-endian values in the header; WriteHeader and ReadHeader both use
// them, so moving one changes the file format.
constexpr int kVersionOffset = 80;
constexpr int kNodeCountOffset = 84;
constexpr int kMeshNodeCountOffset = 120;
// Section offsets and lengths are 32-bit.
constexpr qint64 kLargestOffset = std::numeric_limits<quint32>::max();

// The order of the fields is the format, and readEntry has to follow it exactly. The type goes out
// as raw bytes of fixed size without a length, which keeps all entries equally long for dataStart.
void writeEntry(QDataStream &stream, const SceneNodeHeaderDef &entry)
{
    stream << entry.start;
    stream.writeRawData(entry.type, SceneNodeHeaderDef::kTypeSize);
    stream << entry.reserved << entry.meshOffset << entry.meshLength;
    for (quint32 offset : entry.sectionOffset)
        stream << offset;
    for (quint32 length : entry.sectionLength)
        stream << length;
}

void readEntry(QDataStream &stream, SceneNodeHeaderDef &entry)
{
    stream >> entry.start;
    stream.readRawData(entry.type, SceneNodeHeaderDef::kTypeSize);
    stream >> entry.reserved >> entry.meshOffset >> entry.meshLength;
    for (quint32 &offset : entry.sectionOffset)
        stream >> offset;
    for (quint32 &length : entry.sectionLength)
        stream >> length;
}

// The registry holds copies of the meta-objects, so the class is recognised by its name.
bool isInstanceClass(const QMetaObject &meta)
{
    // The walk starts at the class itself, so InstNode and everything derived from it pass; it
    // ends where superClass gives null.
    for (const QMetaObject *m = &meta; m; m = m->superClass()) {
        if (qstrcmp(m->className(), InstNode::staticMetaObject.className()) == 0)
            return true;
    }
    return false;
}

// Within [begin, end), or the unused pair (0, 0).
bool inside(quint32 offset, quint32 length, qint64 begin, qint64 end)
{
    if (offset == 0 && length == 0)
        return true;
    // The sum is taken in 64 bits: offset 4294967290 with length 10 would wrap to 4 in 32 bits and
    // seem to lie inside the file.
    return offset >= begin && qint64(offset) + qint64(length) <= end;
}
} // namespace

const char SceneFile::kMagic[] = "VELMORIA SCENE FILE";

SceneFile::SceneFile(QObject *parent) : QObject(parent) {}

SceneFile::~SceneFile() = default;

bool SceneFile::Open(const QString &path, QIODevice::OpenMode mode)
{
    // Dropping a save that was never committed discards its data and leaves the target as it was.
    // After a failed open mFile stays null, which the read and write steps answer with false.
    mFile.reset();
    mFailed = false;
    if (path.isEmpty())
        return false;
    std::unique_ptr<QFileDevice> file;
    // QSaveFile collects the output in a temporary file and replaces the target only on commit, in
    // Close.
    if (mode & QIODevice::WriteOnly)
        file = std::make_unique<QSaveFile>(path);
    else
        file = std::make_unique<QFile>(path);
    if (!file->open(mode)) {
        qCWarning(lcSceneFile) << "cannot open scene file" << path << file->errorString();
        return false;
    }
    mFile = std::move(file);
    mPath = path;
    return true;
}

bool SceneFile::Close()
{
    bool done = false;
    if (mFile) {
        if (auto *save = qobject_cast<QSaveFile *>(mFile.get())) {
            // A failed write must not replace the file that was there.
            if (mFailed)
                save->cancelWriting();
            // After cancelWriting, commit removes the temporary file and returns false, so a
            // failed save ends in the warning and a false result.
            done = save->commit();
            if (!done)
                qCWarning(lcSceneFile) << "scene file not written:" << mPath << save->errorString();
        } else {
            mFile->close();
            done = true;
        }
        // The file is released before the signal, which goes out even if none was open.
        mFile.reset();
    }
    emit fileClosed();
    return done;
}

QString SceneFile::path() const
{
    return mPath;
}

const QVector<SceneNodeHeaderDef> &SceneFile::nodeTable() const
{
    return mTable;
}

bool SceneFile::WriteHeader(InstNode *root)
{
    if (!mFile)
        return false;
    mTable.clear();
    mMeshNodeCount = 0;
    if (root) {
        for (BaseNode *child : root->GetChildren()) {
            if (!qobject_cast<InstNode *>(child))
                continue;
            // One blank entry per InstNode child, in child order. WriteNodes filters the children
            // the same way and pairs them by index, so the children must not change between the
            // two calls.
            mTable.append(SceneNodeHeaderDef());
            if (child->GetObject3D())
                ++mMeshNodeCount;
        }
    }
    mVersion = kVersion;
    mNodeCount = mTable.size();

    char header[kHeaderSize] = {};
    // The copy includes the terminating zero, where the length scan in ReadHeader stops.
    std::memcpy(header, kMagic, sizeof(kMagic));
    qToLittleEndian<qint32>(mVersion, header + kVersionOffset);
    qToLittleEndian<qint32>(mNodeCount, header + kNodeCountOffset);
    qToLittleEndian<quint32>(mMeshNodeCount, header + kMeshNodeCountOffset);
    QDataStream stream(mFile.get());
    mFailed = !mFile->seek(0) || stream.writeRawData(header, kHeaderSize) != kHeaderSize;
    return !mFailed;
}

bool SceneFile::WriteNodeTable()
{
    if (!mFile || mFailed)
        return false;
    QDataStream stream(mFile.get());
    SceneStream::setup(stream);
    // A failed seek is recorded as the stream's status, so the writes below do nothing and the
    // check after them reports it.
    if (!mFile->seek(kHeaderSize))
        stream.setStatus(QDataStream::WriteFailed);
    for (const SceneNodeHeaderDef &entry : qAsConst(mTable))
        writeEntry(stream, entry);
    mFailed = !SceneStream::ok(stream);
    return !mFailed;
}

bool SceneFile::WriteNodes(InstNode *root)
{
    if (!mFile || mFailed)
        return false;
    QDataStream stream(mFile.get());
    SceneStream::setup(stream);
    int index = 0;
    for (BaseNode *child : root ? root->GetChildren() : std::vector<BaseNode *>()) {
        auto *node = qobject_cast<InstNode *>(child);
        if (!node)
            continue;
        // No seek comes first: the data starts where the table pass left the file position. index
        // counts instances only, as other children have no entry.
        MainInstFilter::StreamOut(stream, node, mTable[index++]);
        // Beyond 4294967295 bytes an offset no longer fits its 32-bit field, so the save fails
        // rather than store a wrapped one.
        if (!SceneStream::ok(stream) || mFile->pos() > kLargestOffset) {
            mFailed = true;
            return false;
        }
    }
    return true;
}

bool SceneFile::ReadHeader()
{
    if (!mFile || mFile->size() < kHeaderSize || !mFile->seek(0))
        return false;
    const QByteArray header = mFile->read(kHeaderSize);
    if (header.size() != kHeaderSize)
        return false;
    // The scan is bounded by kMagicSize, so a field without a terminating zero is not read past
    // its end.
    const QByteArray magic(header.constData(), int(qstrnlen(header.constData(), kMagicSize)));
    if (magic != kMagic)
        return false;
    mVersion = qFromLittleEndian<qint32>(header.constData() + kVersionOffset);
    mNodeCount = qFromLittleEndian<qint32>(header.constData() + kNodeCountOffset);
    mMeshNodeCount = qFromLittleEndian<quint32>(header.constData() + kMeshNodeCountOffset);
    return true;
}

qint64 SceneFile::dataStart() const
{
    // Computed in 64 bits, so a large node count from a file cannot overflow before ReadNodeTable
    // compares the result with the file size.
    return kHeaderSize + qint64(kEntrySize) * mNodeCount;
}

bool SceneFile::entryInside(const SceneNodeHeaderDef &entry) const
{
    const qint64 begin = dataStart();
    const qint64 end = mFile->size();
    if (!inside(entry.meshOffset, entry.meshLength, begin, end))
        return false;
    for (int i = 0; i < SceneNodeHeaderDef::kSectionCount; ++i) {
        if (!inside(entry.sectionOffset[i], entry.sectionLength[i], begin, end))
            return false;
    }
    return true;
}

bool SceneFile::ReadNodeTable()
{
    mTable.clear();
    // The count comes from the file, so it is checked before the table is allocated: a negative
    // one, or one whose entries would not fit in the file, is refused.
    if (!mFile || mNodeCount < 0 || dataStart() > mFile->size() || !mFile->seek(kHeaderSize))
        return false;
    QDataStream stream(mFile.get());
    SceneStream::setup(stream);
    QVector<SceneNodeHeaderDef> table(mNodeCount);
    for (SceneNodeHeaderDef &entry : table) {
        readEntry(stream, entry);
        if (!SceneStream::ok(stream) || !entryInside(entry))
            return false;
    }
    // Set only once all entries have passed; after a failure the table stays empty.
    mTable = table;
    return true;
}

bool SceneFile::ReadNodes(InstNode *root)
{
    if (!mFile || !root)
        return false;
    QDataStream stream(mFile.get());
    SceneStream::setup(stream);
    for (SceneNodeHeaderDef &entry : mTable) {
        // A type that fills its field has no terminating zero, hence the bounded length.
        const QString type = QString::fromLatin1(entry.type, int(qstrnlen(entry.type, SceneNodeHeaderDef::kTypeSize)));
        // Only classes of the registry that are instances are made: anything else in the file
        // is refused before an object exists.
        const auto meta = Scene::metaMap.constFind(type);
        if (meta == Scene::metaMap.constEnd() || !isInstanceClass(meta.value())) {
            qCWarning(lcSceneFile) << "scene file names no instance type:" << type;
            return false;
        }
        // newInstance gives null for a class without an invokable default constructor, and the
        // cast passes that null on to the check.
        auto *node = qobject_cast<InstNode *>(meta->newInstance());
        if (!node)
            return false;
        node->SetType(type);
        // The node joins the tree before its data is read, so after a failure root holds the nodes
        // made so far, the damaged one included. The caller has to discard that tree, as
        // Scene::OpenSceneFile does.
        root->AddChildNode(node);
        MainInstFilter::StreamIn(stream, node, entry);
        if (!SceneStream::ok(stream)) {
            qCWarning(lcSceneFile) << "scene file" << mPath << "is damaged in its node" << type;
            return false;
        }
    }
    return true;
}
