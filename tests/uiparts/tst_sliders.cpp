/*
 * Checks three slider widgets under Qt Test: which values they keep, which signals they send,
 * where their parts lie and how they answer mouse and keyboard. Thin subclasses open the protected
 * rectangle helpers so that exact pixels can be compared. Data-driven tests pair a slot that fills
 * rows with one that fetches them, and a spy is attached before the call whose emissions it
 * counts. The drag and geometry tests size the play and range sliders for 200 pixels of handle
 * travel, which makes values and positions easy to convert. A factory at the end hands out the
 * test object.
 */
#include "layerslider.h"
#include "playslider.h"
#include "rangeslider.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

namespace {

// The protected geometry helpers, opened for the checks.
class OpenPlaySlider : public PlaySlider {
public:
    using PlaySlider::backgroundRect;
    using PlaySlider::buffRect;
    using PlaySlider::handleRect;
    using PlaySlider::validWidth;
    using PlaySlider::valuedRect;
};

// The first handle belongs to the upper value and the second to the lower one, as
// rangeSliderGeometry pins down.
class OpenRangeSlider : public RangeSlider {
public:
    using RangeSlider::backgroundRect;
    using RangeSlider::firstHandleRect;
    using RangeSlider::secondHandleRect;
};

// A range slider 254 pixels high: 200 pixels of travel for the handles.
struct Range {
    OpenRangeSlider slider;
    Range()
    {
        // Of the 254 pixels, one is left free at each end, giving a 252 pixel groove. The two
        // handles take 26 each, so 252 - 52 = 200 remain, and with the range 0..100 one unit is 2
        // pixels.
        slider.resize(19, 254);
        // The tests that use this fixture send input to the window or grab it, so the constructor
        // waits until it is on screen.
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
    }
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for its namesake. Each test builds its own widgets, so no state passes from one to the next.
class TestSliders : public QObject {
    Q_OBJECT
private slots:
    void playSliderStartsWithoutValue();
    void playSliderSetValue_data();
    void playSliderSetValue();
    void playSliderRangeDropsAValueOutside();
    void playSliderBoundsSetters();
    void playSliderGeometry_data();
    void playSliderGeometry();
    void playSliderClickOnTrack();
    void playSliderBuffValue();

    void rangeSliderSetRangeOrdersAndStaysQuiet();
    void rangeSliderClamps_data();
    void rangeSliderClamps();
    void rangeSliderBoundsSetters();
    void rangeSliderGeometry_data();
    void rangeSliderGeometry();
    void rangeSliderKeysActOnTheLastHandle();
    void rangeSliderReleaseReportsTheHandle();
    void rangeSliderDragLowerHandle();
    void rangeSliderFitsTheView_data();
    void rangeSliderFitsTheView();
    void rangeSliderDisabledColour();

    void layerSliderLabel();
    void layerSliderPressRescales();
    void layerSliderWithoutLayers();
};

// An unset value is stored as minimum - 1, here 0 - 1 = -1. Code reading value() has to treat that
// number as "nothing set".
void TestSliders::playSliderStartsWithoutValue()
{
    PlaySlider slider;
    QCOMPARE(slider.value(), -1);
    QCOMPARE(slider.buffvalue(), -1);
    QCOMPARE(slider.minimum(), 0);
    QCOMPARE(slider.maximum(), 100);
    QCOMPARE(slider.height(), 22);
    QVERIFY(slider.hasMouseTracking());
}

// The column names and types must match the QFETCH calls in playSliderSetValue, which runs once
// per row.
void TestSliders::playSliderSetValue_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("equal to the current -1") << 0 << 100 << -1 << false;
    QTest::newRow("above the range") << 0 << 100 << 200 << false;
    // The value before the call is 9 here, since the new range moves the unset value to 10 - 1.
    // The rejected 5 must leave that 9 alone.
    QTest::newRow("below the range") << 10 << 100 << 5 << false;
    QTest::newRow("inside") << 0 << 100 << 50 << true;
    QTest::newRow("upper bound") << 0 << 100 << 100 << true;
    // The range 0..0 is the exception to the bounds check: 5 is outside it and is stored all the
    // same.
    QTest::newRow("range 0..0 takes anything") << 0 << 0 << 5 << true;
}

void TestSliders::playSliderSetValue()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(bool, taken);
    PlaySlider slider;
    slider.setRange(minimum, maximum);
    // Read after setRange, because a range change can itself move the value. Reading it earlier
    // would give -1 for the range 10..100 instead of 9.
    const int before = slider.value();
    QSignalSpy changed(&slider, &PlaySlider::valueChanged);
    slider.setValue(value);
    // A rejected value changes nothing and emits nothing; an accepted one is stored as given and
    // emitted exactly once.
    QCOMPARE(slider.value(), taken ? value : before);
    QCOMPARE(changed.count(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(changed.at(0).at(0).toInt(), value);
}

void TestSliders::playSliderRangeDropsAValueOutside()
{
    PlaySlider slider;
    slider.setValue(80);
    QSignalSpy changed(&slider, &PlaySlider::valueChanged);
    // 80 does not fit 0..50, so it is dropped to -1 rather than clamped to 50, and no valueChanged
    // tells listeners about it.
    slider.setRange(0, 50);
    QCOMPARE(slider.value(), -1);
    QCOMPARE(changed.count(), 0);

    slider.setValue(20);
    slider.setRange(10, 40);
    QCOMPARE(slider.value(), 20);
    // A maximum below the minimum is raised to it, so 30, 5 becomes 30..30. The value 20 no longer
    // fits and turns into 30 - 1 = 29.
    slider.setRange(30, 5);
    QCOMPARE(slider.minimum(), 30);
    QCOMPARE(slider.maximum(), 30);
    QCOMPARE(slider.value(), 29);

    // With the smallest int as minimum, minimum - 1 would overflow, so the unset value has to stop
    // at the minimum itself.
    const int smallest = std::numeric_limits<int>::min();
    slider.setRange(smallest, smallest + 10);
    QCOMPARE(slider.value(), smallest);
}

void TestSliders::playSliderBoundsSetters()
{
    PlaySlider slider;
    // The bound being set wins and pulls the other along: a minimum of 150 lifts the maximum from
    // 100 to 150, and below a maximum of 120 lowers the minimum to 120.
    slider.setMinimum(150);
    QCOMPARE(slider.minimum(), 150);
    QCOMPARE(slider.maximum(), 150);
    QCOMPARE(slider.value(), 149);
    slider.setMaximum(120);
    QCOMPARE(slider.minimum(), 120);
    QCOMPARE(slider.maximum(), 120);
    slider.setMaximum(300);
    QCOMPARE(slider.minimum(), 120);
    QCOMPARE(slider.maximum(), 300);
    slider.setValue(200);
    // reset() returns to minimum - 1, here 120 - 1 = 119. The buffer value is not tied to the
    // minimum: unset, it reads -1 even in this range.
    slider.reset();
    QCOMPARE(slider.value(), 119);
    QCOMPARE(slider.property("buffvalue").toInt(), -1);
}

void TestSliders::playSliderGeometry_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<qreal>("handleX");
    QTest::addColumn<qreal>("playedWidth");
    QTest::newRow("half way") << 0 << 100 << 50 << qreal(100) << qreal(110);
    QTest::newRow("at the end") << 0 << 100 << 100 << qreal(200) << qreal(220);
    // (20 - 10) / (40 - 10) is one third. The handle sits at 200 / 3 = 66.67, cut to 66, and the
    // played part is 220 / 3 = 73.33 wide, cut to 73.
    QTest::newRow("third of an offset range") << 10 << 40 << 20 << qreal(66) << qreal(73);
    QTest::newRow("empty range, no division by zero") << 0 << 0 << 5 << qreal(0) << qreal(0);
}

void TestSliders::playSliderGeometry()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(qreal, handleX);
    QFETCH(qreal, playedWidth);
    OpenPlaySlider slider;
    // A width of 222 leaves a 220 pixel track inside a one pixel margin. The 20 pixel handle must
    // stay on it, so its left edge travels 220 - 20 = 200 pixels, while the played part uses the
    // full 220.
    slider.resize(222, 22);
    slider.setRange(minimum, maximum);
    slider.setValue(value);
    QCOMPARE(slider.backgroundRect(), QRectF(1, 5, 220, 12));
    QCOMPARE(slider.validWidth(), 200);
    QCOMPARE(slider.handleRect(), QRectF(handleX, 1, 20, 20));
    QCOMPARE(slider.valuedRect(), QRectF(1, 5, playedWidth, 12));
}

void TestSliders::playSliderClickOnTrack()
{
    OpenPlaySlider slider;
    slider.resize(222, 22);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy changed(&slider, &PlaySlider::valueChanged);
    // x = 111 is the middle of the 222 pixel widget, so a press on the bare track jumps to 50 and
    // emits once.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(111, 11));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(slider.value(), 50);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(111, 11));

    // Dragging the handle follows the pointer; the far end clamps to the maximum.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(111, 11));
    // Built by hand so that the move carries the held left button in its button state, which the
    // slider sees as a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(400, 11), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &drag);
    QCOMPARE(slider.value(), 100);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(400, 11));
    // The release above ended the drag. This move still claims a held button, yet must not pull
    // the value back from 100.
    QMouseEvent loose(QEvent::MouseMove, QPointF(11, 11), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &loose);
    QCOMPARE(slider.value(), 100);
}

void TestSliders::playSliderBuffValue()
{
    OpenPlaySlider slider;
    slider.resize(222, 22);
    // The buffered part scales over the whole track: 25 of 100 gives 220 * 0.25 = 55 pixels. A
    // value above the maximum, such as 101, is ignored and 25 stays.
    slider.setBuffValue(25);
    QCOMPARE(slider.buffvalue(), 25);
    QCOMPARE(slider.buffRect().width(), qreal(55));
    slider.setBuffValue(101);
    QCOMPARE(slider.buffvalue(), 25);
}

void TestSliders::rangeSliderSetRangeOrdersAndStaysQuiet()
{
    RangeSlider slider;
    QSignalSpy lower(&slider, &RangeSlider::lowerValueChanged);
    QSignalSpy upper(&slider, &RangeSlider::upValueChanged);
    QSignalSpy range(&slider, &RangeSlider::rangeChanged);
    // Swapped bounds are put in order, unlike in PlaySlider, which raises the maximum. Both
    // handles go to the ends of the new range, and none of the three signals fires, so a caller
    // that needs to know must read the values itself.
    slider.setRange(10, 2);
    QCOMPARE(slider.minimum(), 2);
    QCOMPARE(slider.maximum(), 10);
    QCOMPARE(slider.lowerValue(), 2);
    QCOMPARE(slider.upValue(), 10);
    QCOMPARE(lower.count() + upper.count() + range.count(), 0);
    QCOMPARE(slider.width(), 19);
    QCOMPARE(slider.minimumSizeHint(), QSize(10, 100));
    QCOMPARE(slider.focusPolicy(), Qt::StrongFocus);
}

void TestSliders::rangeSliderClamps_data()
{
    QTest::addColumn<bool>("lowerHandle");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("lower above the maximum") << true << 500 << 100;
    QTest::newRow("lower below the minimum") << true << -3 << 0;
    // 100 is already the upper value. The setter emits even so, which matters to anyone who
    // connects two setters in a loop.
    QTest::newRow("upper unchanged still emits") << false << 100 << 100;
    QTest::newRow("upper below the minimum") << false << -50 << 0;
}

void TestSliders::rangeSliderClamps()
{
    QFETCH(bool, lowerHandle);
    QFETCH(int, value);
    QFETCH(int, stored);
    RangeSlider slider;
    QSignalSpy lower(&slider, &RangeSlider::lowerValueChanged);
    QSignalSpy upper(&slider, &RangeSlider::upValueChanged);
    if (lowerHandle)
        slider.setLowerValue(value);
    else
        slider.setUpValue(value);
    // Each setter reports through its own signal only, and the signal carries the clamped number,
    // for example 100 when 500 was asked for.
    QSignalSpy& spy = lowerHandle ? lower : upper;
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), stored);
    QCOMPARE(lowerHandle ? slider.lowerValue() : slider.upValue(), stored);
    QCOMPARE((lowerHandle ? upper : lower).count(), 0);
}

void TestSliders::rangeSliderBoundsSetters()
{
    RangeSlider slider;
    slider.setLowerValue(30);
    // Changing a bound spreads the handles over the whole range again: the lower value goes from
    // 30 to the new minimum 20, not just into range.
    slider.setMinimum(20);
    QCOMPARE(slider.lowerValue(), 20);
    QCOMPARE(slider.upValue(), 100);
    // 150 is above the maximum 100, so the two swap and the range becomes 100..150. setMaximum(40)
    // then swaps the other way, to 40..100.
    slider.setMinimum(150);
    QCOMPARE(slider.minimum(), 100);
    QCOMPARE(slider.maximum(), 150);
    slider.setMaximum(40);
    QCOMPARE(slider.minimum(), 40);
    QCOMPARE(slider.maximum(), 100);
    QCOMPARE(slider.lowerValue(), 40);
    QCOMPARE(slider.upValue(), 100);
}

void TestSliders::rangeSliderGeometry_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("upperY");
    QTest::addColumn<int>("lowerY");
    // Larger values sit higher. The upper handle is at 1 + 200 * (100 - 75) / 100 = 51; the lower
    // one starts a handle height further down, at 27 + 200 * (100 - 25) / 100 = 177.
    QTest::newRow("quarters") << 0 << 100 << 25 << 75 << 51 << 177;
    QTest::newRow("full range") << 0 << 100 << 0 << 100 << 1 << 227;
    // With no span to divide by, the handles stack at the top: 1 for the upper, 1 + 26 = 27 for
    // the lower.
    QTest::newRow("empty range puts both at the top") << 5 << 5 << 5 << 5 << 1 << 27;
}

void TestSliders::rangeSliderGeometry()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, upperY);
    QFETCH(int, lowerY);
    OpenRangeSlider slider;
    slider.resize(19, 254);
    slider.setRange(minimum, maximum);
    slider.setLowerValue(lower);
    slider.setUpValue(upper);
    QCOMPARE(slider.backgroundRect(), QRectF(4, 1, 10, 252));
    QCOMPARE(slider.firstHandleRect(), QRectF(0, upperY, 19, 26));
    QCOMPARE(slider.secondHandleRect(), QRectF(0, lowerY, 19, 26));
}

void TestSliders::rangeSliderKeysActOnTheLastHandle()
{
    Range r;
    r.slider.setLowerValue(25);
    r.slider.setUpValue(75);
    QSignalSpy lower(&r.slider, &RangeSlider::lowerValueChanged);
    QSignalSpy upper(&r.slider, &RangeSlider::upValueChanged);

    // Before any click the keys move the lower handle. Clicking a handle makes it the one they act
    // on.
    QTest::keyClick(&r.slider, Qt::Key_Up);
    QCOMPARE(r.slider.lowerValue(), 26);
    QCOMPARE(lower.count(), 1);

    QTest::mouseClick(&r.slider, Qt::LeftButton, {}, QPoint(9, 64));  // the upper handle's centre
    QCOMPARE(r.slider.upValue(), 75);
    // Drops whatever the click emitted, so that the count below belongs to the key press alone.
    upper.clear();
    QTest::keyClick(&r.slider, Qt::Key_Down);
    QCOMPARE(r.slider.upValue(), 74);
    QCOMPARE(upper.count(), 1);
    QCOMPARE(upper.at(0).at(0).toInt(), 74);
    QTest::keyClick(&r.slider, Qt::Key_Right);
    QCOMPARE(r.slider.upValue(), 75);
    // At the maximum a further step up is clamped, so the value stays at 100.
    r.slider.setUpValue(100);
    QTest::keyClick(&r.slider, Qt::Key_Up);
    QCOMPARE(r.slider.upValue(), 100);
}

void TestSliders::rangeSliderReleaseReportsTheHandle()
{
    Range r;
    r.slider.setLowerValue(25);
    r.slider.setUpValue(75);
    QSignalSpy released(&r.slider, &RangeSlider::mouseReleased);

    // The upper handle moves so that its centre meets the pointer: its top is 120 - 13 = 107,
    // which is 106 pixels or 53 units down, and 100 - 53 = 47. No handle was grabbed, so the
    // release reports the lower value with false.
    QTest::mouseClick(&r.slider, Qt::LeftButton, {}, QPoint(9, 120));  // the groove between the handles
    QCOMPARE(r.slider.upValue(), 47);
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(0).toInt(), 25);
    QCOMPARE(released.at(0).at(1).toBool(), false);

    // The click now lands on the upper handle, so the release carries the upper value and true.
    QTest::mouseClick(&r.slider, Qt::LeftButton, {}, QPoint(9, r.slider.firstHandleRect().center().y()));
    QCOMPARE(released.count(), 2);
    QCOMPARE(released.at(1).at(0).toInt(), r.slider.upValue());
    QCOMPARE(released.at(1).at(1).toBool(), true);
}

void TestSliders::rangeSliderDragLowerHandle()
{
    Range r;
    r.slider.setLowerValue(25);
    r.slider.setUpValue(75);
    QSignalSpy released(&r.slider, &RangeSlider::mouseReleased);
    // The lower handle spans 177 to 203 at value 25, so y = 190 grabs its centre and the press
    // alone changes nothing.
    QTest::mousePress(&r.slider, Qt::LeftButton, {}, QPoint(9, 190));
    QCOMPARE(r.slider.lowerValue(), 25);
    // 40 pixels up from 190 are 20 units, so 25 becomes 45.
    QMouseEvent down(QEvent::MouseMove, QPointF(9, 150), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&r.slider, &down);
    QCOMPARE(r.slider.lowerValue(), 45);
    // y = 60 would mean 90, but the lower handle stops at the upper value, 75; the two values
    // never cross in a drag.
    QMouseEvent past(QEvent::MouseMove, QPointF(9, 60), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&r.slider, &past);
    QCOMPARE(r.slider.lowerValue(), 75);
    QTest::mouseRelease(&r.slider, Qt::LeftButton, {}, QPoint(9, 60));
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(0).toInt(), 75);
    QCOMPARE(released.at(0).at(1).toBool(), false);
}

void TestSliders::rangeSliderFitsTheView_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QRect>("geometry");
    // The right edge stays 35 pixels from the view's: 1000 - 35 - 19 = 946. The height is the
    // view's less 260, but at least 225; 400 - 260 = 140 is too little, while 900 gives 640.
    QTest::newRow("short view keeps 225") << QSize(1000, 400) << QRect(946, 215, 19, 225);
    QTest::newRow("tall view") << QSize(800, 900) << QRect(746, 215, 19, 640);
}

void TestSliders::rangeSliderFitsTheView()
{
    QFETCH(QSize, view);
    QFETCH(QRect, geometry);
    QWidget parent;
    auto* slider = new RangeSlider(&parent);
    slider->FitWorldView(view);
    QCOMPARE(slider->geometry(), geometry);
}

void TestSliders::rangeSliderDisabledColour()
{
    Range r;
    r.slider.setLowerValue(0);
    r.slider.setUpValue(100);
    // With the handles at both ends, the middle of the groove lies in the selected span and clear
    // of either handle.
    const QPoint inSpan(9, 127);
    QCOMPARE(r.slider.grab().toImage().pixelColor(inSpan), QColor(18, 237, 237));
    r.slider.setEnabled(false);
    QCOMPARE(r.slider.grab().toImage().pixelColor(inSpan), QColor(Qt::darkGray));
}

void TestSliders::layerSliderLabel()
{
    QWidget parent;
    parent.resize(300, 400);
    auto* slider = new LayerSlider(&parent);
    slider->setGeometry(100, 20, 20, 300);
    auto* label = parent.findChild<QLabel*>();
    QVERIFY2(label, "the label floats in the slider's parent");
    QVERIFY(label->isHidden());
    QCOMPARE(label->size(), QSize(50, 48));
    QCOMPARE(slider->orientation(), Qt::Vertical);

    slider->setZLayer(0.05f);
    slider->setMaximum(200);
    slider->setValue(101);
    // The second line is the height: (101 + 0.5) * 0.05 = 5.075, half a layer above 101 * 0.05.
    QCOMPARE(label->text(), QStringLiteral("101\r\n5.075"));
    // The label ends where the slider begins, 100 - 50 = 50, and its top follows the value: 20 +
    // 300 * 0.495 = 168.5, cut to 168.
    QCOMPARE(label->geometry(), QRect(50, int(20.0f + 300.0f * (1.0f - 101.0f / 200.0f)), 50, 48));
}

void TestSliders::layerSliderPressRescales()
{
    QWidget parent;
    parent.resize(300, 400);
    auto* slider = new LayerSlider(&parent);
    slider->setGeometry(100, 20, 20, 300);
    // The label is a child of the parent, so isVisible() can only be true once the parent is
    // shown.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto* label = parent.findChild<QLabel*>();
    slider->setZLayer(0.1f);
    slider->setZLayers(400);
    slider->setValue(50);  // of the default maximum 99
    // setZLayers only stores the count; the press is what must bring the maximum from 99 to 400.
    // The label shows only while the button is down.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(10, 150));
    QCOMPARE(slider->maximum(), 400);
    QVERIFY(label->isVisible());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(10, 150));
    QVERIFY(label->isHidden());

    slider->setValue(400);
    slider->setZLayers(800);
    // Value 400 of 400 puts the handle at the top, so the press is made there. The new layer count
    // must be picked up on this second press too.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(10, 2));
    QCOMPARE(slider->maximum(), 800);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(10, 2));
}

void TestSliders::layerSliderWithoutLayers()
{
    QWidget parent;
    auto* slider = new LayerSlider(&parent);
    slider->setGeometry(100, 20, 20, 300);
    // A maximum of 0 leaves nothing to divide by. The label must then rest at the slider's bottom,
    // 20 + 300 = 320.
    slider->setMaximum(0);
    slider->setValue(0);
    auto* label = parent.findChild<QLabel*>();
    QCOMPARE(label->geometry().topLeft(), QPoint(50, 320));
    QCOMPARE(slider->getZLayers(), 0);
    QCOMPARE(slider->getZLayer(), 0.0f);
}

// The object has no parent, so the caller owns it and must delete it.
QObject* makeSlidersTest() { return new TestSliders; }

#include "tst_sliders.moc"
