/*
 * Checks a modal progress dialog, a title strip for dialogs and a frameless main window by driving
 * real widgets and reading back their state. Parts are looked up by object name, so those names
 * belong to the tested contract. The frame tests share one path: Frame shows a window at a known
 * rectangle, a synthetic double click, drag or hover goes in, and the resulting geometry, cursor
 * or button state is compared. Pointer positions for drags are global, and a QRect's right and
 * bottom are its last pixels, so a window at 100 with width 400 ends at 499.
 */
#include "customdialogtitle.h"
#include "framelesshelper_p.h"
#include "loadingbar.h"
#include "mainwindowframeless.h"
#include "mouse.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

namespace {

// Emits progress the way the workers of long operations do; connected by signature text.
class ProgressSource : public QObject {
    Q_OBJECT
signals:
    void setProgress(qint64 fraction, qint64 total);
    void setValue(int value);
};

// The area the platform leaves to windows, without docks or task bars. It differs between
// machines, so expected values are computed from it instead of being written as numbers.
QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A shown frame at a known place, with a minimum size set by hand so that the resize limits are
// the test's own.
struct Frame {
    MainWindowFrameless window;
    explicit Frame(const QRect& geometry)
    {
        window.setMinimumSize(200, 150);
        window.setGeometry(geometry);
        window.show();
        // A failing QVERIFY returns from this constructor only. The failure is recorded, but the
        // test function that made the Frame runs on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A window manager may place or resize a window while showing it, so the geometry is set
        // again once the window is exposed. The event pass after it lets the change arrive before
        // a test maps any coordinates.
        window.setGeometry(geometry);
        QCoreApplication::processEvents();
    }
    QWidget* titleBar() const { return window.findChild<QWidget*>(QStringLiteral("FramelessTitleBar")); }
    QPushButton* button(const char* name) const { return window.findChild<QPushButton*>(QString::fromLatin1(name)); }
};

} // namespace

// QTest runs the private slots in the order of declaration. A slot whose name ends in _data is not
// a test itself: it fills the table for the slot with the same name without the suffix, so the two
// must be renamed together.
class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void loadingBarSetUp();
    void loadingBarDefaultConstructorShowsAtOnce();
    void loadingBarSlotsBySignature();
    void loadingBarProgress_data();
    void loadingBarProgress();
    void loadingBarCancelButtonComesBackAtTheEnd();
    void loadingBarCancelRejectsAndHides();

    void dialogTitleMirrorsTitle();
    void dialogTitleClosesOnlyATopLevelDialog();
    void dialogTitleSetsTheTitleBand();

    void frameStructure();
    void frameTitleAndIconFollowTheWindow();
    void frameDoubleClickMaximisesAndRestores();
    void frameResizeByBorder_data();
    void frameResizeByBorder();
    void frameTopEdgeAboveTheScreenTakesFullHeight();
    void frameMovesOnlyByTitleBand();
    void frameFullHeightShrinksWhenDraggedDown();
    void frameCursorOverBorder_data();
    void frameCursorOverBorder();
    void frameMaximisedShowsNoResizeCursor();
};

void TestFrames::loadingBarSetUp()
{
    LoadingBar bar(0, 100, true);
    QVERIFY(bar.isVisible());
    QVERIFY(bar.isModal());
    QCOMPARE(bar.GetValue(), 24);
    // The layout's minimum height under the platform style may exceed 41; Qt then keeps the
    // minimum, so only the width and the ceiling are the dialog's own.
    QCOMPARE(bar.width(), 364);
    QCOMPARE(bar.maximumHeight(), 41);
    // The mask removes the bits that hold the window type, leaving only the hints. The comparison
    // is exact, so one more hint, such as a close button, fails it.
    QCOMPARE(bar.windowFlags() & ~Qt::WindowType_Mask, Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const auto* progress = bar.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    const auto* button = bar.findChild<QPushButton*>(QStringLiteral("pushButton"));
    QVERIFY(progress && button && bar.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout")));
    QCOMPARE(button->text(), QStringLiteral("Cancel"));
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 100);

    // A plain QProgressBar already ranges from 0 to 100, so the checks above would pass even if
    // the arguments were dropped. The values 5 and 50 show that they reach the bar.
    LoadingBar hidden(5, 50, false);
    QVERIFY(!hidden.isVisible());
    QCOMPARE(hidden.findChild<QProgressBar*>()->minimum(), 5);
    QCOMPARE(hidden.findChild<QProgressBar*>()->maximum(), 50);
}

void TestFrames::loadingBarDefaultConstructorShowsAtOnce()
{
    LoadingBar bar;
    QVERIFY(bar.isVisible());
    QVERIFY(bar.isModal());
    bar.setDescription(QStringLiteral("Loading model"));
    QCOMPARE(bar.windowTitle(), QStringLiteral("Loading model"));
}

void TestFrames::loadingBarSlotsBySignature()
{
    const QMetaObject* meta = &LoadingBar::staticMetaObject;
    // moc records qint64 under its underlying name; connections by "qint64" text still match.
    const QStringList expected = {"setMax(int)", "setMin(int)", "setValue(int)", "setDescription(QString)",
                                  "setProgress(qlonglong,qlonglong)", "useCancelButton(bool)", "GetValue()"};
    QStringList own;
    // Counting from methodOffset leaves out the methods inherited from QDialog and its bases. The
    // list is compared as a whole, so adding, removing or reordering a signal or slot of
    // LoadingBar must be matched in the expected list.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        own << QString::fromLatin1(meta->method(i).methodSignature());
    QCOMPARE(own, expected);
    const QMetaMethod progress = meta->method(meta->indexOfSlot("setProgress(qint64,qint64)"));
    QCOMPARE(progress.parameterNames(), (QList<QByteArray>{"fraction", "total"}));

    LoadingBar bar(0, 100, false);
    ProgressSource source;
    // Text connections are resolved at run time: a signature that does not match still compiles
    // and only gives an invalid connection, hence the QVERIFY. Both objects live in one thread, so
    // the slot has finished when emit returns.
    QVERIFY(connect(&source, SIGNAL(setProgress(qint64, qint64)), &bar, SLOT(setProgress(qint64, qint64))));
    QVERIFY(connect(&source, SIGNAL(setValue(int)), &bar, SLOT(setValue(int))));
    emit source.setProgress(30, 60);
    QCOMPARE(bar.GetValue(), 30);
    QCOMPARE(bar.findChild<QProgressBar*>()->maximum(), 60);
    // 45 lies inside the range of 0 to 60 left by the progress signal above; QProgressBar ignores
    // a value outside its range.
    emit source.setValue(45);
    QCOMPARE(bar.GetValue(), 45);
}

void TestFrames::loadingBarProgress_data()
{
    QTest::addColumn<qint64>("fraction");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    const qint64 big = qint64(std::numeric_limits<int>::max()) * 3;
    QTest::newRow("within int") << qint64(512) << qint64(2048) << 2048 << 512;
    QTest::newRow("total at the int limit") << qint64(7) << qint64(std::numeric_limits<int>::max())
                                            << std::numeric_limits<int>::max() << 7;
    // The total is 6442450941, three times the int limit. Halving it gives 3221225470, still too
    // large, while a quarter, 1610612735, fits. The value is divided by the same 4, so 3221225470
    // becomes 805306367 and the bar still stands at one half.
    QTest::newRow("file beyond 2 GiB keeps its proportion") << big / 2 << big << int(big / 4) << int(big / 8);
}

void TestFrames::loadingBarProgress()
{
    QFETCH(qint64, fraction);
    QFETCH(qint64, total);
    QFETCH(int, maximum);
    QFETCH(int, value);
    LoadingBar bar(0, 100, false);
    bar.setProgress(fraction, total);
    const auto* progress = bar.findChild<QProgressBar*>();
    QCOMPARE(progress->maximum(), maximum);
    QCOMPARE(bar.GetValue(), value);
    QVERIFY2(progress->maximum() > 0, "the maximum must never wrap to a negative number");
}

void TestFrames::loadingBarCancelButtonComesBackAtTheEnd()
{
    LoadingBar bar(0, 100, true);
    auto* layout = bar.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    auto* button = bar.findChild<QPushButton*>(QStringLiteral("pushButton"));
    bar.useCancelButton(false);
    // isHidden looks at the button's own hidden state, so the result does not depend on whether
    // the dialog is on screen.
    QVERIFY(button->isHidden());
    QCOMPARE(layout->indexOf(button), -1);
    QCOMPARE(layout->count(), 1);
    bar.useCancelButton(true);
    QVERIFY(!button->isHidden());
    QCOMPARE(layout->indexOf(button), layout->count() - 1);
    QCOMPARE(layout->count(), 2);
    // Asking for the button twice must leave one entry for it: the count stays at 2, the item that
    // was never removed plus the button.
    bar.useCancelButton(true);
    QCOMPARE(layout->count(), 2);
}

void TestFrames::loadingBarCancelRejectsAndHides()
{
    QPointer<LoadingBar> bar = new LoadingBar(0, 100, true);
    QSignalSpy rejected(bar.data(), &QDialog::rejected);
    QSignalSpy finished(bar.data(), &QDialog::finished);
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(!bar->isVisible());
    // A deletion requested through deleteLater waits as a posted event. Delivering such events
    // here forces it to happen now, and the QPointer would then turn null and fail the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(bar, "Cancel must not delete the dialog; its owner does");
    delete bar;
}

void TestFrames::dialogTitleMirrorsTitle()
{
    QDialog dialog;
    dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* strip = new CustomDialogTitle(48, &dialog);
    dialog.installEventFilter(strip);
    auto* label = strip->findChild<QLabel*>(QStringLiteral("titleLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Orlindesk"));
    QCOMPARE(strip->height(), 48);
    QCOMPARE(strip->objectName(), QStringLiteral("CustomDialogTitle"));

    // Qt announces a title change synchronously, so the label can be read at once with no pass
    // through the event loop. The second title shows that the label keeps following and does not
    // just take the first one.
    dialog.setWindowTitle(QStringLiteral("Hollow"));
    QCOMPARE(label->text(), QStringLiteral("Hollow"));
    dialog.setWindowTitle(QStringLiteral("Drain holes"));
    QCOMPARE(label->text(), QStringLiteral("Drain holes"));

    auto* close = strip->findChild<QPushButton*>(QStringLiteral("closeButton"));
    QVERIFY(close);
    QCOMPARE(close->toolTip(), QStringLiteral("Close"));
    QCOMPARE(close->size(), QSize(45, 26));
    QCOMPARE(close->focusPolicy(), Qt::NoFocus);
}

void TestFrames::dialogTitleClosesOnlyATopLevelDialog()
{
    QDialog dialog;
    auto* strip = new CustomDialogTitle(48, &dialog);
    (new QVBoxLayout(&dialog))->addWidget(strip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(strip->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY2(!dialog.isVisible(), "the close button of a top-level dialog closes it");

    QWidget host;
    auto* embedded = new QWidget(&host);
    // The parent of this strip is an ordinary child widget, not a window. Both are created before
    // host.show(), because children added to a visible parent stay hidden until shown themselves,
    // and the visibility check below would fail.
    auto* embeddedStrip = new CustomDialogTitle(48, embedded);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(embeddedStrip->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY2(host.isVisible() && embedded->isVisible(), "an embedded strip closes nothing");

    // A press on the strip itself goes on to the dialog after asking for the system move.
    TestMouse::send(embeddedStrip, QEvent::MouseButtonPress, embeddedStrip->mapToGlobal(QPoint(3, 3)),
                    Qt::LeftButton, Qt::LeftButton);
    QVERIFY(host.isVisible());
}

void TestFrames::dialogTitleSetsTheTitleBand()
{
    QDialog dialog;
    // The strip is a child of the dialog but lives on the stack. It must be declared after the
    // dialog so that it is destroyed first and leaves the dialog's child list; otherwise the
    // dialog would try to delete it.
    CustomDialogTitle strip(48, &dialog);
    FramelessHelper helper(nullptr);
    // The band height is read through the class, not through one helper, so a change here is seen
    // by the tests that follow. The old value is kept and put back at the end.
    const int before = FramelessHelper::titleBandHeight();
    strip.setHelper(&helper);
    QCOMPARE(FramelessHelper::titleBandHeight(), 48);
    helper.setTitleBandHeight(0);
    // A height of 0 is ignored and the earlier 48 stays in force.
    QCOMPARE(FramelessHelper::titleBandHeight(), 48);
    helper.setTitleBandHeight(before);
}

void TestFrames::frameStructure()
{
    MainWindowFrameless window;
    QCOMPARE(window.objectName(), QStringLiteral("MainWindowFrameless"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QCOMPARE(window.windowTitle(), QStringLiteral("VELMORIA Orlindesk"));

    auto* bar = window.findChild<QWidget*>(QStringLiteral("FramelessTitleBar"));
    QVERIFY(bar);
    QCOMPARE(bar->height(), 30);
    // The band in which a drag moves the window has to equal the bar's height; if one changes
    // alone, part of the bar stops dragging or the band reaches into the content.
    QCOMPARE(FramelessHelper::titleBandHeight(), 30);
    for (const char* name : {"minimizeButton", "maximizeButton", "closeButton"}) {
        auto* button = bar->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QCOMPARE(button->size(), QSize(27, 22));
    }
    QCOMPARE(bar->findChild<QPushButton*>(QStringLiteral("minimizeButton"))->toolTip(), QStringLiteral("Minimize"));
    QCOMPARE(bar->findChild<QPushButton*>(QStringLiteral("closeButton"))->toolTip(), QStringLiteral("Close"));
    QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("whiteLabel"))->text(), QStringLiteral("VELMORIA Orlindesk"));
    QVERIFY(window.findChild<QFrame*>(QStringLiteral("FrameLine")));

    auto* content = new QLabel(QStringLiteral("content"));
    window.setContent(content);
    // Being an ancestor means the content now belongs to the window's object tree, so it is
    // destroyed with the window and the test does not delete it.
    QVERIFY(window.isAncestorOf(content));
    auto* frameLayout = qobject_cast<QVBoxLayout*>(window.layout());
    QVERIFY(frameLayout);
    // The 3 px margin keeps the layout's items off the outermost pixels, so a press there reaches
    // the window itself. The border drags in the resize tests rely on this.
    QCOMPARE(frameLayout->contentsMargins(), QMargins(3, 3, 3, 3));
    QCOMPARE(frameLayout->itemAt(0)->widget(), bar);
    QCOMPARE(frameLayout->itemAt(1)->widget()->objectName(), QStringLiteral("FrameLine"));
}

void TestFrames::frameTitleAndIconFollowTheWindow()
{
    MainWindowFrameless window;
    auto* title = window.findChild<QLabel*>(QStringLiteral("whiteLabel"));
    window.setWindowTitle(QStringLiteral("Sliced file"));
    QCOMPARE(title->text(), QStringLiteral("Sliced file"));

    QPixmap red(20, 20);
    red.fill(Qt::red);
    window.setWindowIcon(QIcon(red));
    const QList<QLabel*> labels = window.findChild<QWidget*>(QStringLiteral("FramelessTitleBar"))->findChildren<QLabel*>();
    bool iconShown = false;
    for (const QLabel* label : labels) {
        const QPixmap shown = label->pixmap(Qt::ReturnByValue);
        // The title label is skipped, as are labels without a pixmap. Sampling at (10, 10) needs a
        // shown icon of at least 11 px each way, since a point outside the image yields an invalid
        // colour that never equals red.
        if (label != title && !shown.isNull())
            iconShown = shown.toImage().pixelColor(10, 10) == QColor(Qt::red);
    }
    QVERIFY2(iconShown, "the icon label shows the new window icon");
}

void TestFrames::frameDoubleClickMaximisesAndRestores()
{
    Frame frame(QRect(50, 60, 400, 300));
    QPushButton* maximize = frame.button("maximizeButton");
    // The property and the tooltip name what a click would do next, not the present state:
    // "maximize" while the window is normal, "restore" while it is maximised.
    QCOMPARE(maximize->property("maximizeProperty").toString(), QStringLiteral("maximize"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Maximize"));

    QWidget* bar = frame.titleBar();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(100, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &doubleClick);
    // The platform may confirm a change of window state later, so the condition is polled while
    // events are processed. The event object is on the stack and sendEvent does not take it over,
    // so it can be sent a second time below.
    QTRY_VERIFY(frame.window.isMaximized());
    QCOMPARE(maximize->property("maximizeProperty").toString(), QStringLiteral("restore"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Restore"));
    QVERIFY(!maximize->icon().isNull());

    QApplication::sendEvent(bar, &doubleClick);
    QTRY_VERIFY(!frame.window.isMaximized());
    QCOMPARE(maximize->property("maximizeProperty").toString(), QStringLiteral("maximize"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Maximize"));
}

void TestFrames::frameResizeByBorder_data()
{
    QTest::addColumn<QPoint>("press");  // in window coordinates
    QTest::addColumn<QPoint>("shift");  // of the pointer, global
    QTest::addColumn<QRect>("expected");
    const QRect start(100, 100, 400, 300);
    const int screenWidth = available().width();
    // The moving edge goes to the pointer: pressed at x 497 and moved by 50, the right edge is 547.
    QTest::newRow("3 px inside the right edge widens") << QPoint(397, 150) << QPoint(50, 0)
                                                       << QRect(QPoint(100, 100), QPoint(547, 399));
    // The pointer ends at x 147, which would leave a width of 48 against the minimum of 200. The
    // step is refused, not clamped: clamping would put the right edge at 299, while the expected
    // rectangle is the unchanged start.
    QTest::newRow("right edge never below the minimum width") << QPoint(397, 150) << QPoint(-350, 0) << start;
    QTest::newRow("right edge never past the screen width") << QPoint(397, 150) << QPoint(screenWidth, 0) << start;
    // The pointer goes from x 102 to 62 and takes the left edge along. The right edge stays at
    // 499, so the window grows by moving its origin.
    QTest::newRow("left edge keeps the right edge") << QPoint(2, 150) << QPoint(-40, 0)
                                                  << QRect(QPoint(62, 100), QPoint(499, 399));
    // From (498, 398) the pointer goes to (518, 428), and these are the new right and bottom.
    QTest::newRow("bottom-right corner follows both") << QPoint(398, 298) << QPoint(20, 30)
                                                      << QRect(QPoint(100, 100), QPoint(518, 428));
    QTest::newRow("bottom edge never below the minimum height") << QPoint(200, 298) << QPoint(0, -250) << start;
}

void TestFrames::frameResizeByBorder()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, shift);
    QFETCH(QRect, expected);
    Frame frame(QRect(100, 100, 400, 300));
    // Mapped before the drag begins, because a drag of the left or top edge moves the window's
    // origin and the same local point would then map elsewhere.
    const QPoint global = frame.window.mapToGlobal(press);
    TestMouse::Drag drag(&frame.window, press);
    drag.moveTo(global + shift);
    QCoreApplication::processEvents();
    QCOMPARE(frame.window.frameGeometry(), expected);
    drag.release(global + shift);
}

void TestFrames::frameTopEdgeAboveTheScreenTakesFullHeight()
{
    Frame frame(QRect(100, 100, 400, 300));
    const QPoint press(200, 2);
    const QPoint global = frame.window.mapToGlobal(press);
    TestMouse::Drag drag(&frame.window, press);
    // The top edge is pulled to 20 px above the screen. Instead of following the pointer, the
    // window must take the whole height, from 0 to the available height, while left edge and width
    // stay as they were.
    drag.moveTo(QPoint(global.x(), -20));
    QCoreApplication::processEvents();
    const QRect r = frame.window.frameGeometry();
    QCOMPARE(r.top(), 0);
    QCOMPARE(r.bottom(), available().height());
    QCOMPARE(r.left(), 100);
    QCOMPARE(r.width(), 400);
}

void TestFrames::frameMovesOnlyByTitleBand()
{
    Frame frame(QRect(100, 100, 400, 300));
    QWidget* bar = frame.titleBar();
    // The bar sits inside the 3 px margin, so its point (150, 12) is (153, 15) in the window:
    // below the resize border and still within the 30 px band.
    const QPoint inBand = bar->mapTo(&frame.window, QPoint(150, 12));
    QVERIFY(inBand.y() < 30);
    const QPoint global = frame.window.mapToGlobal(inBand);
    TestMouse::Drag drag(&frame.window, inBand);
    drag.moveTo(global + QPoint(30, 40));
    drag.release(global + QPoint(30, 40));
    QCoreApplication::processEvents();
    QCOMPARE(frame.window.frameGeometry(), QRect(130, 140, 400, 300));

    auto* content = new QLabel(QStringLiteral("content"));
    frame.window.setContent(content);
    QCoreApplication::processEvents();
    // y 150 is far from both the band and the borders of a window 300 high. The same shift as
    // before must therefore leave the rectangle where the first drag put it.
    const QPoint low(200, 150);
    const QPoint lowGlobal = frame.window.mapToGlobal(low);
    TestMouse::Drag lowDrag(&frame.window, low);
    lowDrag.moveTo(lowGlobal + QPoint(30, 40));
    lowDrag.release(lowGlobal + QPoint(30, 40));
    QCoreApplication::processEvents();
    QCOMPARE(frame.window.frameGeometry(), QRect(130, 140, 400, 300));
}

void TestFrames::frameFullHeightShrinksWhenDraggedDown()
{
    const int h = available().height();
    // Builds directly the full-height state that a drag of the top edge above the screen produces:
    // top at 0 and bottom at the available height.
    Frame frame(QRect(QPoint(100, 0), QPoint(499, h)));
    const QPoint inBand(150, 15);
    const QPoint global = frame.window.mapToGlobal(inBand);
    TestMouse::Drag drag(&frame.window, inBand);
    drag.moveTo(global + QPoint(0, 60));
    QCoreApplication::processEvents();
    const QRect r = frame.window.frameGeometry();
    QCOMPARE(r.top(), 60);
    // The height falls to about three quarters and the window follows the pointer by 60. With an
    // available height of 800 the bottom is 600 + 60 = 660, so 801 rows become 601.
    QCOMPARE(r.bottom(), int(h * 0.75 + 60));
    QCOMPARE(r.left(), 100);
    QCOMPARE(r.right(), 499);
    drag.release(global + QPoint(0, 60));
}

void TestFrames::frameCursorOverBorder_data()
{
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<int>("shape");
    // Opposite corners share a cursor: SizeFDiagCursor runs from top left to bottom right, and
    // SizeBDiagCursor along the other diagonal.
    QTest::newRow("top-left corner") << QPoint(1, 1) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-right corner") << QPoint(398, 298) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right corner") << QPoint(398, 2) << int(Qt::SizeBDiagCursor);
    // The margin covers x 0 to 2, so x 3 is already one pixel inside it. The row requires the zone
    // that shows the resize cursor to be wider than the margin.
    QTest::newRow("left edge") << QPoint(3, 150) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom edge") << QPoint(200, 297) << int(Qt::SizeVerCursor);
    QTest::newRow("inside") << QPoint(200, 150) << int(Qt::ArrowCursor);
}

void TestFrames::frameCursorOverBorder()
{
    QFETCH(QPoint, hover);
    QFETCH(int, shape);
    Frame frame(QRect(100, 100, 400, 300));
    // Come from the border first, so that "inside" shows the cursor being taken back.
    QHoverEvent edge(QEvent::HoverMove, QPointF(1, 150), QPointF(1, 150));
    QApplication::sendEvent(&frame.window, &edge);
    // The last argument is the previous pointer position, matching the border point of the first
    // event.
    QHoverEvent event(QEvent::HoverMove, QPointF(hover), QPointF(1, 150));
    QApplication::sendEvent(&frame.window, &event);
    QCOMPARE(int(frame.window.cursor().shape()), shape);
}

void TestFrames::frameMaximisedShowsNoResizeCursor()
{
    Frame frame(QRect(100, 100, 400, 300));
    frame.window.showMaximized();
    QTRY_VERIFY(frame.window.isMaximized());
    // The point lies on the left border, where a window in its normal state shows a resize cursor.
    // A maximised window must keep the arrow there.
    QHoverEvent event(QEvent::HoverMove, QPointF(1, 150), QPointF(2, 150));
    QApplication::sendEvent(&frame.window, &event);
    QCOMPARE(frame.window.cursor().shape(), Qt::ArrowCursor);
}

// The only way to reach the test class from outside, as no header declares it. The caller owns the
// returned object.
QObject* makeFramesTest() { return new TestFrames; }

#include "tst_frames.moc"
