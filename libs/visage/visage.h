#pragma once
// The face-from-photos wizard as a host sees it. The host asks for the wizard window, shows
// it, and on faceGenFinished(true) copies the head mesh: x, y, z of every triangle corner (no
// shared corners) in the head model's millimetres, and the indices 0, 1, 2, ...
//
//     Visage *visage = new Visage(this);
//     QDialog *window = visage->getConfigureWindow(this, tr("Face"), icon);
//     connect(visage, &Visage::faceGenFinished, this, [=](bool ok) {
//         if (ok) addMesh(visage->getVertices(), visage->getIndices());
//     });
//     window->show();
//
// The window deletes itself when closed; the references stay valid until then. Without a
// window the accessors give empty arrays and lists.

#include "visage_global.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <vector>

class DialogFaceGen;
class FramelessWindow;
class QDialog;
class QIcon;
class QWidget;

class VISAGE_EXPORT Visage : public QObject {
    Q_OBJECT
public:
    explicit Visage(QObject *parent = nullptr);
    // Leaves an open window open.
    ~Visage() override;

    // Makes the window on the first call (and after it was closed); later calls return it as it is.
    QDialog *getConfigureWindow(QWidget *parent, const QString &title, const QIcon &icon);
    const std::vector<float> &getVertices();
    const std::vector<int> &getIndices();
    const QList<QPointF> &getUserMarksFront() const;
    const QList<QPointF> &getUserMarksRight() const;
    const QList<QPointF> &getUserMarksLeft() const;

signals:
    void faceGenStarted();
    void faceGenFinished(bool succeed);
    void progressChanged(int value);

private:
    QPointer<FramelessWindow> m_window;
    QPointer<DialogFaceGen> m_dialog;
    // What the accessors give without a window.
    const std::vector<float> m_noVertices;
    const std::vector<int> m_noIndices;
    const QList<QPointF> m_noMarks;
};
