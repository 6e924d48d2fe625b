/*
 * Runs the two-page wizard that collects three photographs and the landmarks on each. m_view is
 * the state the handlers consult: PhotosPage, or the index of the view being marked, which selects
 * the photo, the stored marks, the demo set and the landmark ids. A mark placed on the photo
 * reaches onMarkAdded, which stores it and either adds the next demo mark or, when the view is
 * complete, enters the next view. The demo view's signals then set the hint text. On the completed
 * left view the Next button starts the fit.
 */
#include "dialogfacegen.h"
#include "framelesswindow.h"
#include "ui_dialogfacegen.h"
#include "visageprompts.h"

#include <QEvent>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {
// Indexed by View (Front 0, Right 1, Left 2), as are the demo files below.
const char *const kExamples[3] = {":/gui/points_front.jpg", ":/gui/points_right.jpg", ":/gui/points_left.jpg"};
const char *const kDemoFiles[3] = {":/gui/points_front.bpt.xml", ":/gui/points_right.bpt.xml",
                                   ":/gui/points_left.bpt.xml"};
const char *const kNoPhoto = ":/gui/no_photo_small.jpg";

template <typename Order>
QVector<int> toVector(const Order &order)
{
    return QVector<int>(order.begin(), order.end());
}
} // namespace

DialogFaceGen::DialogFaceGen(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogFaceGen>()), m_prompts(std::make_shared<VisagePrompts>())
{
    // setupUi also connects the on_..._clicked slots by name, so renaming a slot or its button
    // alone breaks the click without a compile error.
    ui->setupUi(this);
    ui->stackedWidget->setCurrentIndex(0);
    m_thread.setPrompts(m_prompts);

    // Hint n is shown with demo mark n, so the eleven front and nine profile texts must stay in
    // the marking order used for m_ids.
    m_frontHints = QStringList{tr("点击右眼中心"),     tr("点击左眼中心"),     tr("点击右鼻翼"),
                               tr("点击左鼻翼"),       tr("点击右嘴角"),       tr("点击左嘴角"),
                               tr("点击下巴中心的底部边缘"), tr("点击右颌骨角外缘"), tr("点击左颌骨角外缘"),
                               tr("点击右侧颧骨外缘"), tr("点击左侧颧骨外缘")};
    m_profileHints = QStringList{tr("点击鼻梁起点"),   tr("点击眼角"),       tr("点击鼻梁"),
                                 tr("点击鼻尖"),       tr("点击鼻子的底部"), tr("点击上唇的外缘"),
                                 tr("点击下唇的外缘"), tr("点击下巴的前尖"), tr("点击下巴的下边缘")};
    // Maps a position in the marking order to a landmark id, which addDemoMark looks up in the
    // demo table.
    m_ids[Front] = toVector(Fg::frontMarkOrder());
    m_ids[Right] = toVector(Fg::profileMarkOrder(Fg::ProfileSide::Right));
    m_ids[Left] = toVector(Fg::profileMarkOrder(Fg::ProfileSide::Left));

    ui->graphicsView->setWidgetsLayerOpcityOnLostCapture(0);
    ui->graphicsView_demo->setWidgetsLayerOpcityOnLostCapture(0);
    ui->graphicsView_demo->setMarkable(false);

    // Stops at the first file that fails, so that one message covers them all.
    bool demosRead = true;
    for (int v = Front; v <= Left && demosRead; ++v)
        demosRead = readDemoMarks(m_demo[std::size_t(v)], QString::fromLatin1(kDemoFiles[v]));
    if (!demosRead)
        m_prompts->message(QMessageBox::Warning, this, tr("错误"), tr("未找到标记提示坐标文件"));

    m_view = PhotosPage;
    ui->pushButton_pre->setEnabled(false);
    ui->pushButton_next->setEnabled(false);

    connect(ui->graphicsView, &CanvasPanePointsMarker::markAdded, this, &DialogFaceGen::onMarkAdded);
    connect(ui->graphicsView, &CanvasPanePointsMarker::markRemoved, this, &DialogFaceGen::onMarkRemoved);
    connect(ui->graphicsView_demo, &CanvasPanePointsMarker::markAdded, this, &DialogFaceGen::onDemoMarkChanged);
    connect(ui->graphicsView_demo, &CanvasPanePointsMarker::markRemoved, this, &DialogFaceGen::onDemoMarkChanged);
    connect(&m_thread, &FaceGenThread::faceGenFinished, this, &DialogFaceGen::onFaceGenFinished);
}

// Deleting through an empty pointer does nothing. m_thread is destroyed after this body, and its
// destructor waits for a running fit.
DialogFaceGen::~DialogFaceGen()
{
    // The frame's destroyed signal clears members of this object, which must still exist then.
    delete m_progressFrame.data();
}

// The thread shows boxes of its own, so it has to be given the same object.
void DialogFaceGen::setPrompts(std::shared_ptr<VisagePrompts> prompts)
{
    m_prompts = std::move(prompts);
    m_thread.setPrompts(m_prompts);
}

// Keeps m_marks in step with the photo view and decides what comes next from the number of marks
// placed.
void DialogFaceGen::onMarkAdded()
{
    if (m_view == PhotosPage)
        return;
    const QList<QPointF> placed = ui->graphicsView->getMarkPoints();
    m_marks[std::size_t(m_view)].append(placed.last());
    // n includes the new mark, so after the third one n is 3 and entry 3, the fourth point, is
    // shown next. Reaching the number of demo points completes the view; only the left view stays
    // open then, waiting for Next.
    const int n = placed.size();
    if (n == m_currentDemo->points.size()) {
        if (m_view == Front)
            enterView(Right);
        else if (m_view == Right)
            enterView(Left);
        else
            ui->pushButton_next->setEnabled(true);
    } else {
        addDemoMark(n);
    }
}

void DialogFaceGen::onMarkRemoved()
{
    if (m_view == PhotosPage)
        return;
    // Demo marks run one ahead of the placed ones: with 5 placed, 6 are shown, and taking one back
    // must leave 4 and 5. Completing the left view adds no demo mark, so with 9 points both counts
    // are 9 and the demo must stay as it is.
    QList<QPointF> &marks = m_marks[std::size_t(m_view)];
    // With the left view complete the demo view already shows the point to place again.
    const bool leftWasComplete = m_view == Left && marks.size() == m_currentDemo->points.size();
    if (!marks.isEmpty())
        marks.removeLast();
    if (!leftWasComplete)
        ui->graphicsView_demo->removePreMark();
    // One mark fewer means the left view is no longer complete, so the fit must not be startable.
    if (m_view == Left)
        ui->pushButton_next->setEnabled(false);
}

// Picks the hint by the index of the last demo mark: three marks shown give hints[2]. With no demo
// mark the label keeps its text.
void DialogFaceGen::onDemoMarkChanged()
{
    if (m_view == PhotosPage)
        return;
    const QStringList &hints = m_view == Front ? m_frontHints : m_profileHints;
    const int entry = ui->graphicsView_demo->getMarkPoints().size() - 1;
    if (entry >= 0 && entry < hints.size())
        ui->label_introduce->setText(hints[entry]);
}

void DialogFaceGen::on_pushButton_sel_face_front_clicked()
{
    choosePhoto(Front);
}

void DialogFaceGen::on_pushButton_sel_face_right_clicked()
{
    choosePhoto(Right);
}

void DialogFaceGen::on_pushButton_sel_face_left_clicked()
{
    choosePhoto(Left);
}

// The y axis points down in Qt's image coordinates, so a positive angle turns clockwise.
void DialogFaceGen::on_pushButton_clockwise_clicked()
{
    transformPhoto(QTransform().rotate(90));
}

void DialogFaceGen::on_pushButton_anticlockwise_clicked()
{
    transformPhoto(QTransform().rotate(-90));
}

// A negative scale mirrors; QPixmap::transformed shifts the result back into view, so no
// translation is needed here.
void DialogFaceGen::on_pushButton_flip_horizontal_clicked()
{
    transformPhoto(QTransform().scale(-1, 1));
}

void DialogFaceGen::on_pushButton_flip_vertical_clicked()
{
    transformPhoto(QTransform().scale(1, -1));
}

// From the front view this returns to the photo page and keeps the photos; from a profile it
// reopens the previous view with its last mark taken off.
void DialogFaceGen::on_pushButton_pre_clicked()
{
    if (m_view == PhotosPage)
        return;
    if (m_view == Front) {
        // Set before the marks are cleared, so that signals arising from the clearing are ignored
        // by the handlers.
        m_view = PhotosPage;
        m_marks[Front].clear();
        ui->graphicsView->clearMarks();
        ui->graphicsView_demo->clearMarks();
        ui->pushButton_pre->setEnabled(false);
        ui->pushButton_next->setEnabled(allPhotosChosen());
        ui->stackedWidget->setCurrentIndex(0);
        return;
    }
    // Remembered here because enterView overwrites m_view.
    const View leaving = View(m_view);
    const View back = View(m_view - 1);
    enterView(back);
    // A copy is needed: the stored list is emptied next, since onMarkAdded appends every replayed
    // mark to it again.
    QList<QPointF> replay = m_marks[std::size_t(back)];
    m_marks[std::size_t(back)].clear();
    m_marks[std::size_t(leaving)].clear();
    // Replaying a complete set would make onMarkAdded jump forward again at once. Going back to a
    // front view with 11 marks replays 10, and the demo shows where the eleventh goes.
    if (!replay.isEmpty())
        replay.removeLast();
    // Each replayed mark goes through onMarkAdded, so the demo marks and the hint follow.
    for (const QPointF &p : qAsConst(replay))
        ui->graphicsView->addMark(p);
    if (leaving == Left)
        ui->pushButton_next->setEnabled(false);
}

// Acts on the photo page and on the left view only; front and right advance by themselves with
// their last mark.
void DialogFaceGen::on_pushButton_next_clicked()
{
    if (m_view == PhotosPage) {
        if (!allPhotosChosen()) {
            m_prompts->message(QMessageBox::Warning, this, tr("需要更多信息"), tr("请设置三张照片"));
            return;
        }
        ui->stackedWidget->setCurrentIndex(1);
        enterView(Front);
        ui->pushButton_pre->setEnabled(true);
        // Stays disabled until the last left mark is placed.
        ui->pushButton_next->setEnabled(false);
    } else if (m_view == Left) {
        emit faceGenStarted();
        showProgressAndStart();
    }
}

void DialogFaceGen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi can overwrite the hint label, so the hint of the current mark is set
        // again.
        onDemoMarkChanged();
    }
    QDialog::changeEvent(event);
}

// The setting holds the full path of the last chosen file, not just its folder. Cancelling returns
// an empty string and leaves the setting alone.
QString DialogFaceGen::choosePhotoPath()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("FaceGen"));
    const QString folder = settings.value(QStringLiteral("path")).toString();
    const QString path = m_prompts->openFileName(this, tr("打开文件"), folder,
                                                 tr("图片 (*.jpg *.jpeg *.png *.bmp *.ppm *.xbm *.xpm)"));
    if (!path.isEmpty())
        settings.setValue(QStringLiteral("path"), QFileInfo(path).absoluteFilePath());
    return path;
}

void DialogFaceGen::choosePhoto(View view)
{
    const QString path = choosePhotoPath();
    QPixmap &photo = m_photos[std::size_t(view)];
    // Both a cancelled dialog and a file that Qt can't load give a null pixmap, which brings back
    // the placeholder and disables Next.
    photo = path.isEmpty() ? QPixmap() : QPixmap(path);
    QLabel *thumbnail = view == Front ? ui->label_face_front : view == Right ? ui->label_face_right : ui->label_face_left;
    thumbnail->setPixmap(photo.isNull() ? QPixmap(QString::fromLatin1(kNoPhoto)) : photo);
    ui->pushButton_next->setEnabled(allPhotosChosen());
}

bool DialogFaceGen::allPhotosChosen() const
{
    return std::none_of(m_photos.begin(), m_photos.end(), [](const QPixmap &p) { return p.isNull(); });
}

// Shows the view's photo and example with only the first demo mark. The stored marks in m_marks
// are left alone, so on_pushButton_pre_clicked can still replay them afterwards.
void DialogFaceGen::enterView(View view)
{
    // These two come first because addDemoMark reads the ids and the table through them.
    m_view = view;
    m_currentDemo = &m_demo[std::size_t(view)];
    ui->graphicsView_demo->clearMarks();
    ui->graphicsView_demo->setPixmap(QPixmap(QString::fromLatin1(kExamples[view])), QString());
    addDemoMark(0);
    ui->graphicsView->clearMarks();
    ui->graphicsView->setPixmap(m_photos[std::size_t(view)], QString());
    // Uses the same number that onMarkAdded compares with to find the view complete.
    ui->graphicsView->setMaxMarkSize(m_currentDemo->points.size());
}

// Shows on the demo view where the entry-th mark of the current view goes.
void DialogFaceGen::addDemoMark(int entry)
{
    const QVector<int> &ids = m_ids[std::size_t(m_view)];
    // An entry past the end, or a landmark absent from the table, adds no mark, and the hint then
    // stays unchanged.
    if (entry >= ids.size() || !m_currentDemo->table.isValid(ids[entry]))
        return;
    const Fg::Point2i p = m_currentDemo->table.point(ids[entry]);
    ui->graphicsView_demo->addMark(QPointF(p.x, p.y));
}

// Needs a current view: PhotosPage is -1 and would index outside the array. transformPhoto, the
// caller, returns early on that page.
void DialogFaceGen::restartViewMarking()
{
    m_marks[std::size_t(m_view)].clear();
    ui->graphicsView->clearMarks();
    ui->graphicsView_demo->clearMarks();
    addDemoMark(0);
}

void DialogFaceGen::transformPhoto(const QTransform &transform)
{
    if (m_view == PhotosPage)
        return;
    QPixmap &photo = m_photos[std::size_t(m_view)];
    // Replaces the stored photo, so the fit also gets the turned image. Quarter turns and
    // mirroring only rearrange pixels, so the fast mode loses nothing.
    photo = photo.transformed(transform, Qt::FastTransformation);
    ui->graphicsView->setPixmap(photo, QString());
    // Marks placed earlier refer to the old pixel positions; a quarter turn makes a 600 x 800
    // photo 800 x 600.
    restartViewMarking();
}
