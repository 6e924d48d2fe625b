// The face wizard as its user and its host meet it: the form, the demo files, choosing the
// photographs, marking the three views (through addMark and clicks on the photo view), going
// back, rotating, the fit with its progress window and cancel, the result codes, and the facade.

#include "canvaspanepointsmarker.h"
#include "dialogfacegen.h"
#include "framelesswindow.h"
#include "graphicsitempixmap.h"
#include "photofitfixtures.h"
#include "progressdialog.h"
#include "visage.h"
#include "visagetesthelpers.h"

#include <QDomDocument>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using OrlTest::FacePose;
using OrlTest::FaceView;
using Points = QList<QPoint>;

namespace {
// The fit runs on its worker thread; a machine busy with a parallel build can take many
// seconds to schedule it, and a wait ends as soon as the signal arrives.
constexpr int kWorkerWaitMs = 60000;


// One pose for each view in the order front, right, left, the order m_photos, m_marks and the size
// table in initTestCase also follow. A change of order here has to be made in all of them, since
// the index v ties them together.
const FacePose kPoses[3] = {{4, 500, 500}, {3.5, 400, 520}, {4.5, 650, 480}};
const QString kPhotoNames[3] = {"front.png", "right.png", "left.png"};

// Where the demo picture shows the front marks, in its own pixels (250 x 360), listed in the order
// the user has to place them. The first entry is the demo mark seen before anything is placed;
// after three marks the fourth, (154, 238), is the newest one shown. Eleven entries also mean that
// the eleventh front mark completes the view.
const Points kFrontDemo{{84, 186}, {164, 185}, {100, 238}, {154, 238}, {89, 275}, {162, 273},
                        {129, 345}, {42, 273}, {207, 277}, {32, 222}, {213, 214}};
// The profile tables hold nine marks instead of eleven. Reordering entries breaks both demoFiles
// and the tests that expect the first entry right after a change of view.
const Points kRightDemo{{212, 186}, {176, 204}, {221, 203}, {241, 233}, {221, 249},
                        {220, 266}, {221, 276}, {230, 307}, {198, 334}};
const Points kLeftDemo{{37, 177}, {76, 195}, {23, 205}, {8, 230}, {26, 244}, {29, 262}, {29, 272}, {21, 303}, {56, 333}};

// QImage's comparison counts images of different pixel formats as unequal, so both sides go
// through one format first. What is left to differ is size and colour.
QImage imageOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// The wizard window as a host opens it, with prompts that answer by themselves.
class Wizard {
public:
    // The facade hands out a FramelessWindow whose child is the wizard dialog, and the rest is
    // found by the object names in the form, so renaming a widget there breaks the lookup here.
    // The prompts are replaced before the window is shown, so that no test stops at a real file
    // dialog or message box. Both casts have to succeed, as their results are used at once.
    explicit Wizard(Visage &visage)
    {
        window = visage.getConfigureWindow(nullptr, QStringLiteral("人脸"), QIcon());
        frame = qobject_cast<FramelessWindow *>(window.data());
        dialog = qobject_cast<DialogFaceGen *>(frame->child());
        dialog->setPrompts(prompts);
        photoView = dialog->findChild<CanvasPanePointsMarker *>("graphicsView");
        demoView = dialog->findChild<CanvasPanePointsMarker *>("graphicsView_demo");
        hint = dialog->findChild<QLabel *>("label_introduce");
        pages = dialog->findChild<QStackedWidget *>("stackedWidget");
        pre = dialog->findChild<QPushButton *>("pushButton_pre");
        next = dialog->findChild<QPushButton *>("pushButton_next");
        window->show();
    }
    // The window may already be gone by now; the QPointer is then null and the delete does
    // nothing. Tests declare the Visage before the Wizard, so the window goes while its facade
    // still exists.
    ~Wizard() { delete window.data(); }

    QPushButton *button(const QString &name) const { return dialog->findChild<QPushButton *>(name); }
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    // The three clicks take the three paths in turn, so paths must be in the order front, right,
    // left. Once the list is used up a further click meets no answer, which counts as a cancelled
    // dialog; choosingPhotos builds on that.
    void choosePhotos(const QStringList &paths)
    {
        prompts->files = paths;
        click("pushButton_sel_face_front");
        click("pushButton_sel_face_right");
        click("pushButton_sel_face_left");
    }
    // Marks go in by direct call, in photograph coordinates and without rounding, which is why
    // tests may compare them exactly with m_marks. The wizard changes view by itself when a view
    // is complete, so callers pass the marks of one view at a time.
    void place(const QList<QPointF> &marks) const
    {
        for (const QPointF &p : marks)
            photoView->addMark(p);
    }
    // A click on the photo view at a point of the photograph.
    void clickPhoto(const QPointF &p) const
    {
        // The point passes from photograph to scene to viewport and ends as whole viewport pixels.
        // A mark placed this way can therefore lie slightly off p, and tests allow for that. The
        // click goes to the viewport because that is the widget of a graphics view that receives
        // mouse events.
        const QPoint at = photoView->mapFromScene(photoView->getGraphicsPixmapItem()->mapToScene(p));
        QTest::mouseClick(photoView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The search runs downwards from the dialog, so it cannot return the wizard's own frame, which
    // lies above it. The result is null while no progress window exists, and tests use that to see
    // the window go.
    FramelessWindow *progressFrame() const { return dialog->findChild<FramelessWindow *>(); }

    // Shared with the dialog: a test can change the answers and read the recorded messages while
    // the wizard is open. The initializer runs before the constructor body, which already passes
    // it on.
    std::shared_ptr<RecordingPrompts> prompts = std::make_shared<RecordingPrompts>();
    // Becomes null by itself when the window is deleted. The plain pointers below do not: they
    // point into the window and must not be used after it is gone.
    QPointer<QDialog> window;
    FramelessWindow *frame = nullptr;
    DialogFaceGen *dialog = nullptr;
    CanvasPanePointsMarker *photoView = nullptr;
    CanvasPanePointsMarker *demoView = nullptr;
    QLabel *hint = nullptr;
    QStackedWidget *pages = nullptr;
    QPushButton *pre = nullptr;
    QPushButton *next = nullptr;
};

} // namespace

// Each test opens its own Visage and Wizard, so no marks or photographs carry over between tests.
// What they share is made once in initTestCase and then only read, apart from one extra file that
// choosingPhotos writes to the folder. A slot ending in _data supplies the rows for the test of
// the same name, and Qt Test runs that test once per row.
class TestVisageWizard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void form();
    void demoFiles_data();
    void demoFiles();
    void readingDemoMarks_data();
    void readingDemoMarks();

    void choosingPhotos();
    void nextNeedsThreePhotos();
    void markingTheViews();
    void removingMarks();
    void goingBack();
    void rotatingAndFlipping_data();
    void rotatingAndFlipping();

    void fitThroughTheWizard();
    void completionCodes_data();
    void completionCodes();
    void cancellingTheFit_data();
    void cancellingTheFit();
    void closingTheWindowMidFit();

    void oneWindowAtATime();
    void languageChange();

private:
    // Marks the three views with the marks of the test head; the left view stays one short.
    void markAllButTheLast(Wizard &w) const;

    // Removes itself and the saved photographs when the test object is destroyed, so the paths in
    // m_photos are good for the whole run.
    QTemporaryDir m_dir;
    QStringList m_photos;
    // Eleven front marks, then nine right and nine left ones, as positions on the saved
    // photographs. They are projections of one head, which is what lets a real fit succeed with
    // them.
    std::array<QList<QPointF>, 3> m_marks;
    Fg::LandmarkModel m_model;
};

void TestVisageWizard::initTestCase()
{
    QVERIFY(Fg::readLandmarkModel(OrlTest::photofitModelFolder().toStdString() + Fg::kLandmarkModelFile, m_model));
    // Size, background and height of the dark block differ from view to view, so a comparison of
    // images tells a wrong photograph from the right one. The green part runs 200, 180, 160 and
    // the block height 200, 250, 300.
    const QSize sizes[3] = {{1000, 1000}, {1040, 970}, {1080, 940}};
    const FaceView views[3] = {FaceView::Front, FaceView::Right, FaceView::Left};
    // One set of coefficients serves all three views; only view and pose change in the loop. The
    // marks thus describe the same face from three sides.
    const Fg::FaceCoefficients c = OrlTest::faceCoefficients({{0, 1}, {2, -0.5f}}, {{0, 0.6f}});
    for (int v = 0; v < 3; ++v) {
        QImage image(sizes[v], QImage::Format_RGB32);
        image.fill(QColor(230, 200 - 20 * v, 180));
        // The block lies off centre, so turning or mirroring the picture changes it: a horizontal
        // flip of the 1000 pixel wide front photograph moves columns 100 to 399 to 600 to 899. The
        // painter is a temporary that ends with this statement, so painting is finished before the
        // image is saved.
        QPainter(&image).fillRect(QRect(100, 100, 300, 200 + 50 * v), QColor(90, 60, 40));
        m_photos << m_dir.filePath(kPhotoNames[v]);
        QVERIFY(image.save(m_photos.last()));
        m_marks[std::size_t(v)] = OrlTest::projectedMarks(m_model, c, views[v], kPoses[v]);
    }
}

// Runs before each test and each data row. Choosing a photograph stores its path under this group,
// and without the removal the first dialog in choosingPhotos would start at a file from an earlier
// test instead of an empty folder.
void TestVisageWizard::init()
{
    QSettings().remove(QStringLiteral("FaceGen"));
}

void TestVisageWizard::form()
{
    Visage visage;
    Wizard w(visage);
    QCOMPARE(w.dialog->objectName(), QStringLiteral("DialogFaceGen"));
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("人脸"));
    QCOMPARE(w.pages->currentIndex(), 0);
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::PhotosPage));
    QVERIFY(!w.pre->isEnabled() && !w.next->isEnabled());
    QCOMPARE(w.pre->text(), QStringLiteral("上一步"));
    QCOMPARE(w.next->text(), QStringLiteral("下一步"));
    const QList<QPair<QString, QString>> texts{
        {"pushButton_sel_face_front", "选择"}, {"pushButton_clockwise", "顺时针"},
        {"pushButton_anticlockwise", "逆时针"}, {"pushButton_flip_horizontal", "水平翻转"},
        {"pushButton_flip_vertical", "垂直翻转"}};
    for (const auto &[name, text] : texts)
        QCOMPARE(w.button(name)->text(), text);
    QStringList groups;
    for (const QGroupBox *box : w.dialog->findChildren<QGroupBox *>())
        groups << box->title();
    // findChildren returns the boxes in the order of the object tree, which the layout of the form
    // may change. Sorting both lists leaves only the titles to be compared.
    groups.sort();
    QStringList expected{"前脸", "错误演示", "右脸", "左脸", "说明"};
    expected.sort();
    QCOMPARE(groups, expected);
    for (const char *name : {"label_face_front", "label_face_right", "label_face_left"}) {
        const QLabel *thumbnail = w.dialog->findChild<QLabel *>(name);
        QCOMPARE(thumbnail->size(), QSize(84, 112));
        QCOMPARE(imageOf(thumbnail->pixmap(Qt::ReturnByValue)), imageOf(QPixmap(":/gui/no_photo_small.jpg")));
    }
    QVERIFY(w.prompts->messages.isEmpty());
}

void TestVisageWizard::demoFiles_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<Points>("points");

    QTest::newRow("front") << "front" << kFrontDemo;
    QTest::newRow("right") << "right" << kRightDemo;
    QTest::newRow("left") << "left" << kLeftDemo;
}

void TestVisageWizard::demoFiles()
{
    QFETCH(QString, view);
    QFETCH(Points, points);

    // The row name is part of the resource names: "front" gives points_front.bpt.xml here and the
    // two pictures at the end.
    QFile file(":/gui/points_" + view + ".bpt.xml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Compared as bytes because the parsed document would no longer show the exact spacing and
    // quoting of the declaration.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));
    QDomDocument document;
    QVERIFY(document.setContent(bytes));
    QCOMPARE(document.doctype().name(), QStringLiteral("boost_serialization"));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("boost_serialization"));
    QCOMPARE(root.attribute("signature"), QStringLiteral("serialization::archive"));
    QCOMPARE(root.attribute("version"), QStringLiteral("9"));
    const QDomElement val = root.firstChildElement("val");
    QCOMPARE(val.attribute("tracking_level"), QStringLiteral("0"));
    QCOMPARE(val.attribute("class_id"), QStringLiteral("0"));
    QCOMPARE(val.attribute("version"), QStringLiteral("0"));
    // The stored count has to agree with the items that follow, 11 for the front and 9 for a
    // profile. readDemoMarks itself does not depend on it, as the rows of readingDemoMarks show,
    // so a wrong count would be noticed here and not there.
    QCOMPARE(val.firstChildElement("count").text().toInt(), points.size());
    QCOMPARE(val.firstChildElement("item_version").text(), QStringLiteral("0"));
    Points read;
    int index = 0;
    for (QDomElement item = val.firstChildElement("item"); !item.isNull(); item = item.nextSiblingElement("item"), ++index) {
        // Boost's XML archives write the class information of an element type once, at its first
        // occurrence. The first item therefore has three attributes and the later ones none.
        QCOMPARE(item.attributes().count(), index == 0 ? 3 : 0);
        if (index == 0) {
            QCOMPARE(item.attribute("tracking_level"), QStringLiteral("0"));
            QCOMPARE(item.attribute("class_id"), QStringLiteral("1"));
            QCOMPARE(item.attribute("version"), QStringLiteral("0"));
        }
        // Column is x and row is y; exchanging them would turn (84, 186) into (186, 84).
        read << QPoint(item.firstChildElement("column").text().toInt(), item.firstChildElement("row").text().toInt());
    }
    QCOMPARE(read, points);

    // The same file now goes through the wizard's own reader, which must arrive at the same table
    // as the walk through the elements above.
    DemoMarkSet set;
    QVERIFY(readDemoMarks(set, file.fileName()));
    QCOMPARE(set.points, points);
    // The mark coordinates are pixels of this picture, so a picture of another size would shift
    // the demo marks away from the features they point at.
    QCOMPARE(QPixmap(":/gui/points_" + view + ".jpg").size(), QSize(250, 360));
    QCOMPARE(QPixmap(":/gui/good_" + view + ".jpg").size(), QSize(84, 112));
}

void TestVisageWizard::readingDemoMarks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("read");
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("kind");

    // The count stays 9 whatever items are put in, while the rows hold none, one, two or five. The
    // expected points show that the reader goes by the items it finds.
    const auto archive = [](const QByteArray &items) {
        return "<?xml version=\"1.0\"?><boost_serialization><val><count>9</count><item_version>0</item_version>" + items
               + "</val></boost_serialization>";
    };
    QByteArray five;
    // Item i becomes the point (i, 2i), so the last of the five is (4, 8). Five points are already
    // enough for the table to count as a profile, while the rows with one or two points stay at
    // None.
    for (int i = 0; i < 5; ++i)
        five += "<item><column>" + QByteArray::number(i) + "</column><row>" + QByteArray::number(2 * i) + "</row></item>";
    QTest::newRow("five points make a short profile table")
        << archive(five) << true << Points{{0, 0}, {1, 2}, {2, 4}, {3, 6}, {4, 8}} << int(Fg::ViewKind::Profile);
    // Text that is no number does not drop the item: x becomes 0 and the row is kept, giving (0,
    // 12).
    QTest::newRow("a word reads as 0") << archive("<item><column>x7</column><row>12</row></item>") << true
                                       << Points{{0, 12}} << int(Fg::ViewKind::None);
    // The second item names row before column and still reads as (5, 6), so the values are found
    // by element name and not by position.
    QTest::newRow("other elements between items are skipped")
        << archive("<item><column>3</column><row>4</row></item><note/><item><row>6</row><column>5</column></item>")
        << true << Points{{3, 4}, {5, 6}} << int(Fg::ViewKind::None);
    QTest::newRow("no items") << archive("") << false << Points() << int(Fg::ViewKind::None);
    // The item lies directly under the root, outside val, and so it does not count.
    QTest::newRow("no val") << QByteArray("<boost_serialization><item><column>1</column></item></boost_serialization>")
                            << false << Points() << int(Fg::ViewKind::None);
    QTest::newRow("not XML") << QByteArray("column 1 row 2") << false << Points() << int(Fg::ViewKind::None);
}

void TestVisageWizard::readingDemoMarks()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, read);
    QFETCH(Points, points);
    QFETCH(int, kind);

    QTemporaryDir dir;
    QFile file(dir.filePath("marks.bpt.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    // Closing flushes the buffered bytes; the reader opens the file by name and could otherwise
    // find it empty or cut short.
    file.close();
    DemoMarkSet set;
    QCOMPARE(readDemoMarks(set, file.fileName()), read);
    QCOMPARE(set.points, points);
    // The kind is compared as int because that is the type of the data column, which saves
    // registering the enum with Qt's meta type system.
    QCOMPARE(int(set.table.kind()), kind);
    // The set still holds the result of the row before this call. Only the return value is
    // checked, so nothing is promised here about what a failed open leaves in it.
    QVERIFY(!readDemoMarks(set, dir.filePath("missing.bpt.xml")));
}

void TestVisageWizard::choosingPhotos()
{
    Visage visage;
    Wizard w(visage);
    // The name ends in .png and so suits the file filter; the content is what fails, when the
    // picture is loaded.
    QFile notAnImage(m_dir.filePath("notes.png"));
    QVERIFY(notAnImage.open(QIODevice::WriteOnly) && notAnImage.write("not a picture") > 0);
    notAnImage.close();

    w.choosePhotos(m_photos);
    QCOMPARE(w.prompts->captions.first(), QStringLiteral("打开文件"));
    QCOMPARE(w.prompts->filters.first(), QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.ppm *.xbm *.xpm)"));
    // The first dialog starts nowhere in particular, the later ones where the last file was.
    QCOMPARE(w.prompts->folders, QStringList({QString(), m_photos[0], m_photos[1]}));
    // The setting keeps the full path of the last chosen file, not its folder, and that path is
    // handed to the next dialog as the place to start.
    QCOMPARE(QSettings().value("FaceGen/path").toString(), m_photos[2]);
    QVERIFY(w.next->isEnabled());
    const QLabel *front = w.dialog->findChild<QLabel *>("label_face_front");
    // The label is 84 x 112 but its pixmap keeps the full size of the photograph, so the picture
    // is not reduced when it is stored.
    QCOMPARE(front->pixmap(Qt::ReturnByValue).size(), QSize(1000, 1000));

    // Cancelling the dialog drops the photograph chosen before; so does a file that is no picture.
    w.click("pushButton_sel_face_front");
    QVERIFY(!w.next->isEnabled());
    QCOMPARE(imageOf(front->pixmap(Qt::ReturnByValue)), imageOf(QPixmap(":/gui/no_photo_small.jpg")));
    // A cancelled dialog clears the photograph but leaves the remembered path alone.
    QCOMPARE(QSettings().value("FaceGen/path").toString(), m_photos[2]);
    // The front gets its photograph back first, which enables Next again because right and left
    // are still set. Only then does the unreadable file go to the right view, so the disabled
    // button afterwards is due to that file alone.
    w.prompts->files = QStringList{m_photos[0], notAnImage.fileName()};
    w.click("pushButton_sel_face_front");
    QVERIFY(w.next->isEnabled());
    w.click("pushButton_sel_face_right");
    QVERIFY(!w.next->isEnabled());
    QCOMPARE(imageOf(w.dialog->findChild<QLabel *>("label_face_right")->pixmap(Qt::ReturnByValue)),
             imageOf(QPixmap(":/gui/no_photo_small.jpg")));
}

void TestVisageWizard::nextNeedsThreePhotos()
{
    Visage visage;
    Wizard w(visage);
    w.prompts->files = QStringList{m_photos[0]};
    w.click("pushButton_sel_face_front");
    // The button stays disabled; the slot itself still refuses.
    QVERIFY(!w.next->isEnabled());
    // Called directly because a click on a disabled button emits nothing and would never reach the
    // check inside the slot.
    w.dialog->on_pushButton_next_clicked();
    QCOMPARE(w.prompts->messages.size(), 1);
    QCOMPARE(w.prompts->messages[0].icon, QMessageBox::Warning);
    QCOMPARE(w.prompts->messages[0].title, QStringLiteral("需要更多信息"));
    QCOMPARE(w.prompts->messages[0].text, QStringLiteral("请设置三张照片"));
    QCOMPARE(w.pages->currentIndex(), 0);
}

void TestVisageWizard::markingTheViews()
{
    Visage visage;
    Wizard w(visage);
    w.choosePhotos(m_photos);
    QTest::mouseClick(w.next, Qt::LeftButton);
    QCOMPARE(w.pages->currentIndex(), 1);
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::Front));
    QVERIFY(w.pre->isEnabled() && !w.next->isEnabled());
    // The demo view runs one mark ahead of the photograph: it shows the marks already placed and
    // the one to place next, and the hint names that next one. With no mark placed it shows one;
    // with three placed, four.
    QCOMPARE(w.demoView->getMarkPoints(), QList<QPointF>{QPointF(84, 186)});
    QCOMPARE(w.hint->text(), QStringLiteral("点击右眼中心"));
    QCOMPARE(imageOf(w.photoView->getPixmap()), imageOf(QPixmap(m_photos[0])));

    w.place(m_marks[0].mid(0, 3));
    QCOMPARE(w.demoView->getMarkPoints().size(), 4);
    QCOMPARE(w.demoView->getMarkPoints().last(), QPointF(154, 238));
    QCOMPARE(w.hint->text(), QStringLiteral("点击左鼻翼"));

    // The eleventh front mark moves on to the right profile.
    w.place(m_marks[0].mid(3));
    // The marks of a finished view stay readable through the facade, although the photo view has
    // been emptied for the next photograph.
    QCOMPARE(visage.getUserMarksFront(), m_marks[0]);
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::Right));
    QCOMPARE(w.demoView->getMarkPoints(), QList<QPointF>{QPointF(212, 186)});
    QCOMPARE(w.hint->text(), QStringLiteral("点击鼻梁起点"));
    QCOMPARE(imageOf(w.demoView->getPixmap()), imageOf(QPixmap(":/gui/points_right.jpg")));
    QCOMPARE(imageOf(w.photoView->getPixmap()), imageOf(QPixmap(m_photos[1])));
    QVERIFY(w.photoView->getMarkPoints().isEmpty());

    w.place(m_marks[1]);
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::Left));
    QCOMPARE(w.demoView->getMarkPoints(), QList<QPointF>{QPointF(37, 177)});
    w.place(m_marks[2]);
    QCOMPARE(visage.getUserMarksRight(), m_marks[1]);
    QCOMPARE(visage.getUserMarksLeft(), m_marks[2]);
    // There is no view after the left one, so completing it enables Next instead of moving on.
    QVERIFY(w.next->isEnabled());
    // The last left mark adds no demo mark: both views show nine.
    QCOMPARE(w.demoView->getMarkPoints().size(), 9);
    QCOMPARE(w.hint->text(), QStringLiteral("点击下巴的下边缘"));
}

void TestVisageWizard::removingMarks()
{
    Visage visage;
    Wizard w(visage);
    w.choosePhotos(m_photos);
    QTest::mouseClick(w.next, Qt::LeftButton);
    w.place(m_marks[0].mid(0, 4));
    // A click on the newest mark takes it away, and the demo view steps back with it.
    w.clickPhoto(m_marks[0][3]);
    QCOMPARE(visage.getUserMarksFront(), m_marks[0].mid(0, 3));
    QCOMPARE(w.demoView->getMarkPoints().size(), 4);
    QCOMPARE(w.hint->text(), QStringLiteral("点击左鼻翼"));
    // A click elsewhere on the photograph places a mark.
    w.clickPhoto(m_marks[0][3]);
    QCOMPARE(visage.getUserMarksFront().size(), 4);
    // The click was rounded to a viewport pixel, so the new mark may differ slightly from the
    // exact position.
    QVERIFY((visage.getUserMarksFront().last() - m_marks[0][3]).manhattanLength() < 2);

    w.place(m_marks[0].mid(4));
    w.place(m_marks[1]);
    w.place(m_marks[2]);
    QVERIFY(w.next->isEnabled());
    const QList<QPointF> leftMarks = visage.getUserMarksLeft();
    // The maximum is reached: a click away from the newest mark adds nothing.
    w.clickPhoto(QPointF(900, 900));
    QCOMPARE(visage.getUserMarksLeft(), leftMarks);
    // Taking the last left mark away keeps the nine demo marks: the ninth is the one to place again.
    w.clickPhoto(leftMarks.last());
    QCOMPARE(visage.getUserMarksLeft().size(), 8);
    QVERIFY(!w.next->isEnabled());
    QCOMPARE(w.demoView->getMarkPoints().size(), 9);
    QCOMPARE(w.hint->text(), QStringLiteral("点击下巴的下边缘"));
    w.clickPhoto(leftMarks.last());
    QVERIFY(w.next->isEnabled());
    QCOMPARE(visage.getUserMarksLeft().size(), 9);
    // Two removals from the complete view: the demo view then drops one.
    w.clickPhoto(leftMarks.last());
    w.clickPhoto(leftMarks[7]);
    QCOMPARE(visage.getUserMarksLeft().size(), 7);
    QCOMPARE(w.demoView->getMarkPoints().size(), 8);
    QCOMPARE(w.hint->text(), QStringLiteral("点击下巴的前尖"));
}

void TestVisageWizard::goingBack()
{
    Visage visage;
    Wizard w(visage);
    w.choosePhotos(m_photos);
    QTest::mouseClick(w.next, Qt::LeftButton);
    w.place(m_marks[0]);
    w.place(m_marks[1].mid(0, 4));

    // Back from the right view: its marks go, the front's last mark is to be placed again.
    QTest::mouseClick(w.pre, Qt::LeftButton);
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::Front));
    QCOMPARE(visage.getUserMarksFront(), m_marks[0].mid(0, 10));
    QVERIFY(visage.getUserMarksRight().isEmpty());
    QCOMPARE(w.photoView->getMarkPoints(), m_marks[0].mid(0, 10));
    QCOMPARE(w.demoView->getMarkPoints().size(), 11);
    QCOMPARE(w.hint->text(), QStringLiteral("点击左侧颧骨外缘"));

    // Back from the complete left view.
    w.place(m_marks[0].mid(10));
    w.place(m_marks[1]);
    w.place(m_marks[2]);
    QVERIFY(w.next->isEnabled());
    QTest::mouseClick(w.pre, Qt::LeftButton);
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::Right));
    QVERIFY(!w.next->isEnabled());
    QVERIFY(visage.getUserMarksLeft().isEmpty());
    QCOMPARE(visage.getUserMarksRight(), m_marks[1].mid(0, 8));
    QCOMPARE(w.hint->text(), QStringLiteral("点击下巴的下边缘"));

    // Back twice more reaches the photos page with the front marks gone.
    QTest::mouseClick(w.pre, Qt::LeftButton);
    QTest::mouseClick(w.pre, Qt::LeftButton);
    QCOMPARE(w.pages->currentIndex(), 0);
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::PhotosPage));
    QVERIFY(visage.getUserMarksFront().isEmpty() && visage.getUserMarksRight().isEmpty());
    QVERIFY(w.photoView->getMarkPoints().isEmpty() && w.demoView->getMarkPoints().isEmpty());
    QVERIFY(!w.pre->isEnabled() && w.next->isEnabled());
}

void TestVisageWizard::rotatingAndFlipping_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QTransform>("transform");

    // With y pointing down, a positive angle turns clockwise. The mirroring rows need no shift,
    // since QPixmap::transformed moves the result back to start at the origin.
    QTest::newRow("clockwise") << "pushButton_clockwise" << QTransform().rotate(90);
    QTest::newRow("anticlockwise") << "pushButton_anticlockwise" << QTransform().rotate(-90);
    QTest::newRow("flip horizontally") << "pushButton_flip_horizontal" << QTransform().scale(-1, 1);
    QTest::newRow("flip vertically") << "pushButton_flip_vertical" << QTransform().scale(1, -1);
}

void TestVisageWizard::rotatingAndFlipping()
{
    QFETCH(QString, button);
    QFETCH(QTransform, transform);

    Visage visage;
    Wizard w(visage);
    w.choosePhotos(m_photos);
    QTest::mouseClick(w.next, Qt::LeftButton);
    w.place(m_marks[0].mid(0, 5));
    w.click(button);
    // Marks are positions on the picture as it was shown, so turning it discards all five and
    // marking starts over with the first point.
    QVERIFY(visage.getUserMarksFront().isEmpty());
    QVERIFY(w.photoView->getMarkPoints().isEmpty());
    QCOMPARE(w.demoView->getMarkPoints(), QList<QPointF>{QPointF(84, 186)});
    QCOMPARE(w.hint->text(), QStringLiteral("点击右眼中心"));
    // The front photograph is square, so a quarter turn does not show in its size; the dark block
    // off centre is what gives the orientation away.
    const QPixmap expected = QPixmap(m_photos[0]).transformed(transform, Qt::FastTransformation);
    QCOMPARE(imageOf(w.photoView->getPixmap()), imageOf(expected));
    // The thumbnail keeps the photograph as it was loaded.
    QCOMPARE(imageOf(w.dialog->findChild<QLabel *>("label_face_front")->pixmap(Qt::ReturnByValue)), imageOf(QPixmap(m_photos[0])));
}

void TestVisageWizard::markAllButTheLast(Wizard &w) const
{
    w.choosePhotos(m_photos);
    QTest::mouseClick(w.next, Qt::LeftButton);
    w.place(m_marks[0]);
    w.place(m_marks[1]);
    w.place(m_marks[2].mid(0, 8));
}

void TestVisageWizard::fitThroughTheWizard()
{
    Visage visage;
    Wizard w(visage);
    QSignalSpy started(&visage, &Visage::faceGenStarted);
    QSignalSpy finished(&visage, &Visage::faceGenFinished);
    QSignalSpy progress(&visage, &Visage::progressChanged);
    markAllButTheLast(w);
    w.place(m_marks[2].mid(8));
    QTest::mouseClick(w.next, Qt::LeftButton);
    QCOMPARE(started.count(), 1);
    // The click runs the wizard's slot before it returns, so the progress window must exist here
    // without any waiting.
    FramelessWindow *frame = w.progressFrame();
    QVERIFY(frame && frame->isVisible() && frame->isModal());
    auto *progressDialog = qobject_cast<ProgressDialog *>(frame->child());
    QVERIFY(progressDialog);
    QCOMPARE(progressDialog->objectName(), QStringLiteral("ProgressDialog"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("进度"));
    QCOMPARE(progressDialog->findChild<QProgressBar *>()->maximum(), 9);

    // The wait runs an event loop, and signals from the worker thread need one to be delivered to
    // objects of this thread.
    QVERIFY(finished.wait(kWorkerWaitMs));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(w.prompts->messages.isEmpty());
    QTRY_VERIFY(!w.progressFrame());
    QVERIFY(progress.count() >= 4);
    // Steps must arrive complete and in order: the first signal carries 1, the second 2 and so on.
    // How many there are may vary between 4 and 9, the maximum of the bar.
    for (int i = 0; i < progress.count(); ++i)
        QCOMPARE(progress[i].first().toInt(), i + 1);
    QVERIFY(progress.last().first().toInt() <= 9);

    // The arrays are the dialog's own, read in place.
    const std::vector<float> &vertices = visage.getVertices();
    const std::vector<int> &indices = visage.getIndices();
    QCOMPARE(&vertices, &w.dialog->vertices());
    QCOMPARE(&indices, &w.dialog->indices());
    Fg::FaceMesh head;
    QVERIFY(Fg::readTri(OrlTest::headModelBase().toStdString() + ".tri", head));
    std::size_t triangles = 0;
    // A quad is drawn as two triangles. Each triangle brings three corners of its own with three
    // coordinates, so 10 triangles and 5 quads would make 20 triangles, 180 floats and 60 indices.
    for (const Fg::FaceSurface &surface : head.surfaces)
        triangles += surface.triangles.size() + 2 * surface.quads.size();
    QCOMPARE(vertices.size(), 9 * triangles);
    QCOMPARE(indices.size(), 3 * triangles);
    // Corners are not shared between triangles, so the indices simply count up from 0.
    for (std::size_t i = 0; i < indices.size(); ++i)
        QCOMPARE(indices[i], int(i));

    // A second fit of the same window replaces the head rather than adding to it.
    QTest::mouseClick(w.next, Qt::LeftButton);
    QVERIFY(finished.wait(kWorkerWaitMs));
    QCOMPARE(finished.last().first().toBool(), true);
    QCOMPARE(visage.getVertices().size(), 9 * triangles);
    QCOMPARE(started.count(), 2);
}

void TestVisageWizard::completionCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("model folder missing") << -1 << QStringLiteral("缺少必要的文件");
    QTest::newRow("marks do not fit")
        << -3 << QStringLiteral("面部照片上标记位置不正确, 点击“上一步”按钮，查看你的位置。");
    // This code has no sentence of its own; the message just carries its number.
    QTest::newRow("cancelled") << 1 << QStringLiteral("错误返回代码 1");
    QTest::newRow("out of memory") << -2 << QStringLiteral("没有足够的内存可用，请尝试较小的图像或安装64位版本");
}

void TestVisageWizard::completionCodes()
{
    QFETCH(int, code);
    QFETCH(QString, text);

    Visage visage;
    Wizard w(visage);
    QSignalSpy finished(&visage, &Visage::faceGenFinished);
    // A head from an earlier success (the mean head) that the failed fit must not leave behind.
    emit w.dialog->fitThread()->faceGenFinished(0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!visage.getVertices().empty());
    emit w.dialog->fitThread()->faceGenFinished(code);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.last().first().toBool(), false);
    QVERIFY(visage.getVertices().empty() && visage.getIndices().empty());
    // One message for two completions: the success reported nothing and only the failure did.
    QCOMPARE(w.prompts->messages.size(), 1);
    QCOMPARE(w.prompts->messages[0].icon, QMessageBox::Information);
    QCOMPARE(w.prompts->messages[0].title, QStringLiteral("错误"));
    QCOMPARE(w.prompts->messages[0].text, text);
}

void TestVisageWizard::cancellingTheFit_data()
{
    QTest::addColumn<bool>("byFrame");

    QTest::newRow("the cancel button") << false;
    QTest::newRow("the frame's close button") << true;
}

void TestVisageWizard::cancellingTheFit()
{
    QFETCH(bool, byFrame);

    Visage visage;
    Wizard w(visage);
    QSignalSpy finished(&visage, &Visage::faceGenFinished);
    QSignalSpy progress(&visage, &Visage::progressChanged);
    FaceGenThread *thread = w.dialog->fitThread();
    // Counts up when the worker has reached the step where it is to hold. The helper keeps a
    // reference to it, so the semaphore has to live as long as the connection can still fire.
    QSemaphore inside;
    // The worker holds after its second step until the fit is cancelled.
    holdWorkerAtStep(thread, 2, inside);
    markAllButTheLast(w);
    w.place(m_marks[2].mid(8));
    QTest::mouseClick(w.next, Qt::LeftButton);
    // This blocks the test thread without running an event loop, so progress sent by the worker is
    // still queued afterwards. The QTRY below delivers it.
    QVERIFY(inside.tryAcquire(1, kWorkerWaitMs));
    // Step 2 reaches the wizard only once the worker goes on.
    QTRY_COMPARE(progress.count(), 1);

    FramelessWindow *frame = w.progressFrame();
    auto *cancelButton = frame->child()->findChild<QPushButton *>();
    // The two controls are of different classes: the frame's close button is a QToolButton found
    // by name, the cancel button a QPushButton in the dialog inside the frame. Both ways must end
    // in the same result.
    if (byFrame) {
        QTest::mouseClick(frame->findChild<QToolButton *>("closeButton"), Qt::LeftButton);
    } else {
        QTest::mouseClick(cancelButton, Qt::LeftButton);
        // The button reacts at once, before the worker has stopped, so a second cancel cannot be
        // clicked in the meantime.
        QVERIFY(!cancelButton->isEnabled());
        QCOMPARE(cancelButton->text(), QStringLiteral("取消中..."));
    }
    QVERIFY(finished.wait(kWorkerWaitMs));
    QCOMPARE(finished.first().first().toBool(), false);
    // Steps after the cancel neither move the bar nor reach the host.
    QCOMPARE(progress.count(), 1);
    QCOMPARE(w.prompts->messages.size(), 1);
    QCOMPARE(w.prompts->messages[0].text, QStringLiteral("错误返回代码 1"));
    QTRY_VERIFY(!w.progressFrame());
    // The wizard stays where it was, ready for another try with a new progress window.
    QCOMPARE(w.dialog->currentView(), int(DialogFaceGen::Left));
    QCOMPARE(visage.getUserMarksLeft(), m_marks[2]);
    QVERIFY(w.next->isEnabled());
    // Takes away the hold, which is connected with the thread object as its receiver, and leaves
    // the wizard's own connections in place. With the hold still there the next fit would stop at
    // step 2 again and wait for a cancel.
    disconnect(thread, &FaceGenThread::progressChanged, thread, nullptr);
    QTest::mouseClick(w.next, Qt::LeftButton);
    FramelessWindow *again = w.progressFrame();
    QVERIFY(again);
    // An enabled button shows that this is a new window and not the old one left in its cancelling
    // state.
    QVERIFY(again->child()->findChild<QPushButton *>()->isEnabled());
    QVERIFY(finished.wait(kWorkerWaitMs));
    QCOMPARE(finished.last().first().toBool(), true);
}

void TestVisageWizard::closingTheWindowMidFit()
{
    Visage visage;
    // Held by pointer so that the window can be deleted in the middle of the test, while the
    // facade and the semaphore still exist.
    auto w = std::make_unique<Wizard>(visage);
    FaceGenThread *thread = w->dialog->fitThread();
    QSemaphore inside;
    holdWorkerAtStep(thread, 1, inside);
    markAllButTheLast(*w);
    w->place(m_marks[2].mid(8));
    QTest::mouseClick(w->next, Qt::LeftButton);
    QVERIFY(inside.tryAcquire(1, kWorkerWaitMs));
    // Deleting the window stops the fit and waits for it; the host then sees no window.
    w.reset();
    // Without a window the facade answers with empty lists, so a host may keep asking after the
    // user has closed the wizard.
    QVERIFY(visage.getVertices().empty() && visage.getIndices().empty());
    QVERIFY(visage.getUserMarksFront().isEmpty());
}

void TestVisageWizard::oneWindowAtATime()
{
    // Held by pointer because the last part destroys the facade before its window.
    auto visage = std::make_unique<Visage>();
    QVERIFY(visage->getVertices().empty() && visage->getUserMarksLeft().isEmpty());
    QSignalSpy started(visage.get(), &Visage::faceGenStarted);
    QPointer<QDialog> window = visage->getConfigureWindow(nullptr, "A", QIcon());
    // While a window exists it is returned again and the new arguments have no effect: the title
    // stays "A".
    QCOMPARE(visage->getConfigureWindow(nullptr, "B", QIcon()), window.data());
    QCOMPARE(window->windowTitle(), QStringLiteral("A"));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    auto *dialog = qobject_cast<DialogFaceGen *>(qobject_cast<FramelessWindow *>(window.data())->child());
    emit dialog->faceGenStarted();
    QCOMPARE(started.count(), 1);

    window->show();
    window->close();
    // With WA_DeleteOnClose the deletion is left to the event loop, so the pointer is not yet null
    // when close returns; QTRY runs the loop until it is.
    QTRY_VERIFY(!window);
    QVERIFY(visage->getVertices().empty() && visage->getIndices().empty() && visage->getUserMarksFront().isEmpty());
    QPointer<QDialog> fresh = visage->getConfigureWindow(nullptr, "C", QIcon());
    QVERIFY(fresh);
    QCOMPARE(fresh->windowTitle(), QStringLiteral("C"));
    // The facade goes; its window stays open.
    fresh->show();
    visage.reset();
    QVERIFY(fresh && fresh->isVisible());
    // The window has outlived its facade and is not closed here, so the test deletes it itself.
    delete fresh.data();
}

void TestVisageWizard::languageChange()
{
    Visage visage;
    Wizard w(visage);
    w.choosePhotos(m_photos);
    QTest::mouseClick(w.next, Qt::LeftButton);
    w.place(m_marks[0].mid(0, 2));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the texts can be checked right away. The
    // form sets its texts anew, and its own title "Dialog" replaces the one given by the host. The
    // hint is not reset to the first: with two marks placed it still names the third point.
    QCoreApplication::sendEvent(w.dialog, &change);
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(w.hint->text(), QStringLiteral("点击右鼻翼"));
    QCOMPARE(w.pre->text(), QStringLiteral("上一步"));
}

// Creates the application object before the tests run, which widgets and pixmaps need. The
// constants at the top are built even earlier, so a QPixmap must not be added to them.
QTEST_MAIN(TestVisageWizard)
#include "tst_visagewizard.moc"
