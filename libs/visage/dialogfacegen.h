#pragma once
// The face-from-photos wizard. Page one takes three photographs of one face (front, right
// profile, left profile); page two takes the landmarks on each in turn, guided by a demo view
// that shows on an example picture where the next point lies. "下一步" on the completed left
// view fits the head model on the fit thread behind a modal progress window, and the result
// becomes the head mesh arrays that the facade hands to its host.

#include "demomarkset.h"
#include "facegenthread.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <vector>

class FramelessWindow;
class ProgressDialog;
class VisagePrompts;

namespace Ui {
class DialogFaceGen;
}

class DialogFaceGen : public QDialog {
    Q_OBJECT
public:
    enum View { PhotosPage = -1, Front = 0, Right = 1, Left = 2 };

    explicit DialogFaceGen(QWidget *parent);
    ~DialogFaceGen() override;

    const QList<QPointF> &userMarksFront() const { return m_marks[Front]; }
    const QList<QPointF> &userMarksRight() const { return m_marks[Right]; }
    const QList<QPointF> &userMarksLeft() const { return m_marks[Left]; }
    const std::vector<float> &vertices() const { return m_vertices; }
    const std::vector<int> &indices() const { return m_indices; }
    int currentView() const { return m_view; }
    // The thread that runs the fit; its signals come from the worker.
    FaceGenThread *fitThread() { return &m_thread; }
    void setPrompts(std::shared_ptr<VisagePrompts> prompts);

signals:
    void faceGenStarted();
    void faceGenFinished(bool succeed);
    void progressChanged(int value);

public slots:
    void onMarkAdded();
    void onMarkRemoved();
    void onDemoMarkChanged();
    void on_pushButton_sel_face_front_clicked();
    void on_pushButton_sel_face_right_clicked();
    void on_pushButton_sel_face_left_clicked();
    void on_pushButton_clockwise_clicked();
    void on_pushButton_anticlockwise_clicked();
    void on_pushButton_flip_horizontal_clicked();
    void on_pushButton_flip_vertical_clicked();
    void on_pushButton_pre_clicked();
    void on_pushButton_next_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    QString choosePhotoPath();
    void choosePhoto(View view);
    bool allPhotosChosen() const;
    void enterView(View view);
    void addDemoMark(int entry);
    void restartViewMarking();
    void transformPhoto(const QTransform &transform);
    void showProgressAndStart();
    void onProgress(int step);
    void onFaceGenFinished(int errCode);

    std::unique_ptr<Ui::DialogFaceGen> ui;
    std::array<QPixmap, 3> m_photos;
    std::array<DemoMarkSet, 3> m_demo;
    DemoMarkSet *m_currentDemo = nullptr;
    std::array<QList<QPointF>, 3> m_marks;
    std::array<QVector<int>, 3> m_ids;
    QStringList m_frontHints;
    QStringList m_profileHints;
    int m_view = PhotosPage;
    FaceGenThread m_thread{nullptr};
    QPointer<FramelessWindow> m_progressFrame;
    QPointer<ProgressDialog> m_progress;
    std::vector<float> m_vertices;
    std::vector<int> m_indices;
    std::shared_ptr<VisagePrompts> m_prompts;
};
