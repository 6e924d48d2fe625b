#pragma once
// Fits the head model to the wizard's three photographs and their marks on a worker thread.
// startFaceGen, cancelFaceGen and the destructor belong to the GUI thread; run() to the worker,
// which alone writes the progress counter and the coefficients while it runs. The GUI thread
// reads the coefficients only after faceGenFinished has reached it.

#include "facecoefficients.h"
#include "photofitimage.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QThread>

#include <array>
#include <atomic>
#include <memory>

class QPixmap;
class QWidget;
class VisagePrompts;

class FaceGenThread : public QThread {
    Q_OBJECT
public:
    // Front, right, left.
    using Marks = std::array<const QList<QPointF> *, 3>;
    using Photos = std::array<const QPixmap *, 3>;

    explicit FaceGenThread(QObject *parent);
    // Asks a running fit to stop and waits for it: a QThread must not die while it runs.
    ~FaceGenThread() override;

    // Fills the image records from the marks and photographs and starts the fit. While a fit
    // runs it asks that one to stop instead; marks without extent in some view refuse to start.
    // Message boxes go to parent.
    void startFaceGen(QWidget *parent, const Marks &marks, const Photos &photos);
    Fg::FaceCoefficients coefficients() const;
    bool isCancelRequested() const { return m_cancel.load(); }
    // The records of the last start, front, right, left; their pixels stay valid until the next start.
    const std::array<Fg::PhotofitImage, 3> &images() const { return m_images; }
    void setPrompts(std::shared_ptr<VisagePrompts> prompts);

    // The message the wizard shows for a result code of faceGenFinished other than 0.
    static QString messageFor(int errCode);

public slots:
    void cancelFaceGen();

signals:
    // The running total of progress steps of the current run.
    void progressChanged(int step);
    // 0 success, -1 model folder missing, 1 cancelled, else the fit's code.
    void faceGenFinished(int errCode);

protected:
    void run() override;

private:
    // The fit reads the pixels on the worker, so each view's 32-bit image is kept here for the
    // whole run rather than taken from a temporary.
    std::array<QImage, 3> m_pixels;
    std::array<Fg::PhotofitImage, 3> m_images{};
    QString m_modelPath;
    Fg::FaceCoefficients m_coefficients;
    std::atomic<bool> m_cancel{false};
    int m_counter = 0;
    std::shared_ptr<VisagePrompts> m_prompts;
};
