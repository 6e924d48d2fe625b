/*
 * Decides which engine a support run gets and adapts BaseSupport to the SupportEngine interface.
 * create calls the installed factory if there is one and otherwise makes a PropgenEngine, which
 * forwards each call to its own BaseSupport.
 */
#include "supportengine_p.h"

#include "basesupport.h"

namespace {

using namespace MV_AutoSupport;

class PropgenEngine : public SupportEngine {
public:
    void RegisterCallbacks(CallBackFunc *callback) override { mEngine.RegisterCallbacks(callback); }
    void setModelInfo(std::vector<float> &xyz, std::vector<int> &indices, bool order) override
    {
        mEngine.setModelInfo(xyz, indices, order);
    }
    void setSupportShapeParas(SupportShape &shape) override { mEngine.setSupportShapeParas(shape); }
    void setAutoSupportParas(AutoSupportPara &para) override { mEngine.setAutoSupportParas(para); }
    void getSupportValues(TreeInfo &info) override { mEngine.getSupportValues(info); }
    void getSupportRaft(VertexArrays &vertices, IndexArrays &indices, RaftBuilder::RaftType type) override
    {
        // The raft arrives as raw pointers; each is wrapped at once, so the caller's vectors own
        // and delete the arrays.
        std::vector<std::vector<float> *> rawVertices;
        std::vector<std::vector<int> *> rawIndices;
        mEngine.getSupportRaft(rawVertices, rawIndices, type);
        for (std::vector<float> *array : rawVertices)
            vertices.emplace_back(array);
        for (std::vector<int> *array : rawIndices)
            indices.emplace_back(array);
    }

private:
    BaseSupport mEngine;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
SupportEngine::Factory &factory()
{
    static SupportEngine::Factory current;
    return current;
}

} // namespace

SupportEngine::~SupportEngine() = default;

std::unique_ptr<SupportEngine> SupportEngine::create()
{
    if (factory())
        return factory()();
    return std::make_unique<PropgenEngine>();
}

SupportEngine::Factory SupportEngine::setFactory(Factory replacement)
{
    // Moved out before being overwritten, so the caller can put it back later.
    Factory previous = std::move(factory());
    factory() = std::move(replacement);
    return previous;
}
