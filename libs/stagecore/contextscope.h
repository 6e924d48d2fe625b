#pragma once
// Makes an OpenGL context current for the lifetime of the scope and puts back whatever was
// current before. Nodes make and free their GPU buffers when they are created or deleted, and
// mouse, panel and menu handlers run outside the view's painting, where its context is not
// current.

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QSurface;

class ContextScope {
public:
    // Does nothing for a null context or one that is current already. A context without a
    // surface of its own is made current on a temporary offscreen surface.
    explicit ContextScope(QOpenGLContext *context);
    ~ContextScope();
    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

private:
    QOpenGLContext *mContext = nullptr;
    QOpenGLContext *mPrevious = nullptr;
    QSurface *mPreviousSurface = nullptr;
    std::unique_ptr<QOffscreenSurface> mSurface;
};
