#pragma once
// The progress receiver the engine reports to. The caller implements it (the 3D view relays
// the percentage to its progress dialog); the engine keeps the pointer without owning it and
// calls SetProgress on the thread that called the engine.

namespace MV_AutoSupport {

class CallBackFunc {
public:
    virtual ~CallBackFunc() = default;
    virtual void SetProgress(int percent) = 0;
    virtual void SetFlag(bool flag) = 0;
};

} // namespace MV_AutoSupport
