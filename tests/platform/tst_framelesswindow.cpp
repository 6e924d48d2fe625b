/*
 * Exercises a dialog frame that draws its own title strip and hosts one widget at a time beneath
 * it. The tests reach the strip through the object names "titleLabel" and "closeButton", and the
 * strip itself is the label's parent widget, so a change to those names or that nesting breaks the
 * lookups. A test that shows the frame waits for it to be exposed before it reads geometry or
 * sends mouse input. Widgets expected to die during a test are held in QPointer, which turns null
 * on deletion and so serves as the check.
 */
#include "framelesswindow.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

class TestFramelessWindow : public QObject {
    Q_OBJECT
private slots:
    void hostsChildUnderItsTitle();
    void closingDeletesFrameAndChild_data();
    void closingDeletesFrameAndChild();
    void closeButtonSurvivesReceiverDeletingFrame();
    void secondChildReplacesFirst();
    void stripDragsFrame();
};

namespace {

// Null when the frame has no such label, so hostsChildUnderItsTitle() verifies the result once
// before dereferencing it.
QLabel *titleLabel(const FramelessWindow &frame)
{
    return frame.findChild<QLabel *>(QStringLiteral("titleLabel"));
}

QToolButton *closeButton(const FramelessWindow &frame)
{
    return frame.findChild<QToolButton *>(QStringLiteral("closeButton"));
}

} // namespace

void TestFramelessWindow::hostsChildUnderItsTitle()
{
    // Must be declared before the frame: the frame is then destroyed first and leaves its parent's
    // child list. In the other order the owner would delete an object that lives on the stack.
    QWidget owner;
    FramelessWindow frame(&owner);
    // On the heap because initChild() makes it a child of the frame, which then deletes it.
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("模型抽壳填充"));
    dialog->resize(334, 289);
    frame.initChild(dialog);

    QVERIFY2(frame.isWindow(), "the frame must stay a top-level window despite its parent");
    QVERIFY(frame.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(frame.child(), dialog);
    QCOMPARE(dialog->parentWidget(), &frame);
    QVERIFY2(!dialog->isWindow(), "the hosted dialog must become a plain child of the frame");
    QVERIFY(titleLabel(frame));
    QCOMPARE(titleLabel(frame)->text(), QStringLiteral("模型抽壳填充"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("模型抽壳填充"));

    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY2(dialog->isVisible(), "the hosted dialog is shown with the frame");
    QVERIFY2(dialog->width() >= 334 && dialog->height() >= 289,
             qPrintable(QString("hosted dialog shrank to %1 x %2").arg(dialog->width()).arg(dialog->height())));
    // QRect::bottom() is top + height - 1, so a strip 30 pixels high at top 0 ends at 29 and a
    // dialog directly under it starts at 30.
    QVERIFY2(dialog->geometry().top() >= titleLabel(frame)->parentWidget()->geometry().bottom(),
             "the dialog must sit below the title strip");

    // The icon and, further down, the title are changed after initChild() and show(), so a frame
    // that copied them just once would fail here.
    QPixmap iconPicture(16, 16);
    iconPicture.fill(Qt::red);
    dialog->setWindowIcon(QIcon(iconPicture));
    QVERIFY2(!frame.windowIcon().isNull(), "the frame mirrors the hosted dialog's own icon");
    QVERIFY(frame.findChild<QLabel *>(QStringLiteral("iconLabel"))->isVisible());

    dialog->setWindowTitle(QStringLiteral("Second"));
    QCOMPARE(titleLabel(frame)->text(), QStringLiteral("Second"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Second"));
}

void TestFramelessWindow::closingDeletesFrameAndChild_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("rejected");
    QTest::addColumn<int>("clickedClose");
    // The numbers are the expected emissions of accepted, rejected and clickedClose. Closing
    // counts as a rejection, and only the strip's button also emits clickedClose.
    QTest::newRow("accept()") << "accept" << 1 << 0 << 0;
    QTest::newRow("reject()") << "reject" << 0 << 1 << 0;
    QTest::newRow("close()") << "close" << 0 << 1 << 0;
    QTest::newRow("close button of the strip") << "button" << 0 << 1 << 1;
}

void TestFramelessWindow::closingDeletesFrameAndChild()
{
    QFETCH(QString, how);
    QFETCH(int, accepted);
    QFETCH(int, rejected);
    QFETCH(int, clickedClose);

    QWidget owner;
    QPointer<FramelessWindow> frame = new FramelessWindow(&owner);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> child = new QWidget;
    frame->initChild(child);
    // The spies keep their own record of emissions, so their counts can still be read once the
    // frame is gone.
    QSignalSpy acceptedSpy(frame.data(), &QDialog::accepted);
    QSignalSpy rejectedSpy(frame.data(), &QDialog::rejected);
    QSignalSpy closeSpy(frame.data(), &FramelessWindow::clickedClose);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));

    if (how == "accept")
        frame->accept();
    else if (how == "reject")
        frame->reject();
    else if (how == "close")
        frame->close();
    else
        QTest::mouseClick(closeButton(*frame), Qt::LeftButton);

    // The counts are compared at once because the signals must arrive during the call itself.
    // Deletion on close is deferred to the event loop, so the frame's end is awaited with
    // QTRY_VERIFY2.
    QCOMPARE(acceptedSpy.count(), accepted);
    QCOMPARE(rejectedSpy.count(), rejected);
    QCOMPARE(closeSpy.count(), clickedClose);
    QTRY_VERIFY2(frame.isNull(), "a frame with WA_DeleteOnClose must delete itself");
    QVERIFY2(child.isNull(), "the hosted widget goes with its frame");
}

void TestFramelessWindow::closeButtonSurvivesReceiverDeletingFrame()
{
    QPointer<FramelessWindow> frame = new FramelessWindow;
    // The frame is deleted from inside the signal that its own button's click sets off, so the
    // code that emits it must not touch the frame or the button afterwards.
    connect(frame.data(), &FramelessWindow::clickedClose, frame.data(), [&frame] { delete frame.data(); });
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QTest::mouseClick(closeButton(*frame), Qt::LeftButton);
    QVERIFY(frame.isNull());
}

void TestFramelessWindow::secondChildReplacesFirst()
{
    FramelessWindow frame;
    QPointer<QWidget> first = new QWidget;
    first->setWindowTitle("first");
    frame.initChild(first);
    auto *second = new QWidget;
    second->setWindowTitle("second");
    frame.initChild(second);
    // No event loop runs between the two initChild() calls and this check, so the first widget has
    // to be deleted directly, not through deleteLater().
    QVERIFY2(first.isNull(), "the frame owns its child and drops the one it hosted before");
    QCOMPARE(frame.child(), second);
    QCOMPARE(titleLabel(frame)->text(), QStringLiteral("second"));
    second->setWindowTitle("still hosted");
    QCOMPARE(titleLabel(frame)->text(), QStringLiteral("still hosted"));
}

void TestFramelessWindow::stripDragsFrame()
{
    // The offscreen platform has no window-system move, so this drives the strip's own drag.
    FramelessWindow frame;
    frame.initChild(new QWidget);
    frame.move(100, 100);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QWidget *strip = titleLabel(frame)->parentWidget();
    // Read after the frame is shown, as the window system may place it somewhere other than the
    // requested (100, 100).
    const QPoint start = frame.pos();
    const QPoint local(40, 10);
    const QPoint global = strip->mapToGlobal(local);

    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    const QPoint delta(35, -20);
    // A move reports NoButton as its cause and the left button as held. Local and global positions
    // shift by the same delta, so a frame starting at (100, 100) must end at (135, 80).
    QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
    QCOMPARE(frame.pos(), start + delta);

    // With no button held, a move back to the grab point must be ignored; a drag still active
    // after the release would pull the frame away.
    QMouseEvent strayMove(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &strayMove);
    QCOMPARE(frame.pos(), start + delta);
}

QTEST_MAIN(TestFramelessWindow)
#include "tst_framelesswindow.moc"
