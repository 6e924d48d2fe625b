#pragma once
// The support engine as the world window drives it: the calls of one automatic support run,
// in the order the window makes them, behind an interface so that tests can put an engine with
// fixed results in its place. The raft arrays change hands as owning pointers at this seam, so
// nothing the engine allocates for the caller can be left behind. One engine serves one run.

#include "viewcraft_global.h"

#include "callbackfunc.h"
#include "raftbuilder.h"
#include "supportparas.h"
#include "treeinfo.h"

#include <functional>
#include <memory>
#include <vector>

class VIEWCRAFT_EXPORT SupportEngine {
public:
    using VertexArrays = std::vector<std::unique_ptr<std::vector<float>>>;
    using IndexArrays = std::vector<std::unique_ptr<std::vector<int>>>;
    using Factory = std::function<std::unique_ptr<SupportEngine>()>;

    virtual ~SupportEngine();

    virtual void RegisterCallbacks(MV_AutoSupport::CallBackFunc *callback) = 0;
    virtual void setModelInfo(std::vector<float> &xyz, std::vector<int> &indices, bool order) = 0;
    virtual void setSupportShapeParas(MV_AutoSupport::SupportShape &shape) = 0;
    virtual void setAutoSupportParas(MV_AutoSupport::AutoSupportPara &para) = 0;
    virtual void getSupportValues(MV_AutoSupport::TreeInfo &info) = 0;
    // Appends one vertex array (x, y, z in turn) and one index array per raft piece.
    virtual void getSupportRaft(VertexArrays &vertices, IndexArrays &indices,
                                MV_AutoSupport::RaftBuilder::RaftType type) = 0;

    // The engine of a new run: propgen's, unless a factory was installed.
    static std::unique_ptr<SupportEngine> create();
    // Installs the maker of later engines and returns the one before; an empty one restores
    // propgen's.
    static Factory setFactory(Factory factory);
};
