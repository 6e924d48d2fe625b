// The text embossing dialog with a stand-in for its tool: start values, where the text is
// laid as the mouse moves and clicks, rotation, Generate and Apply, the two modes and the
// delete page.

#include "embosserdialog.h"
#include "fakeembosser.h"
#include "orltest.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Keeps what the dialog signals, for the tests to look at afterwards. laidAt may only be asked
// once the tool has been given a place, because last() needs a list that is not empty.
class TextDialog : public EmbosserDialog {
public:
    TextDialog()
        : EmbosserDialog(nullptr)
    {
        connect(this, &EmbosserDialog::generateTextMesh, this, [this](VertsArrayType* v, IndicesArrayType* i) {
            // Copied by value: the dialog may fill the same array again for its next signal, which
            // would change what an earlier entry shows.
            meshes << *v;
            arrays.insert(v);
            arrays.insert(i);
        });
    }
    template <typename T>
    T* control(const char* name) { return OrlTest::control<T>(this, name); }
    // Goes through the real button, so the dialog's own connection is tested as well.
    void generate() { control<QPushButton>("generateMeshButton")->click(); }
    // Where the tool was last asked to lay the text.
    QVector3D laidAt() const { return FakeEmbosser::calls.places.last().point; }

    QList<std::vector<float>> meshes;
    // Addresses only, of both array types. Since a set drops duplicates, a size of 2 after several
    // signals means that one pair of arrays was used throughout.
    QSet<void*> arrays;
};

} // namespace

class TestEmbosserDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void opensInAddMode();
    void sizeValidator_data();
    void sizeValidator();
    void generateLaysTheTextAtTheStoredPlace();
    void movementsFollowUntilAClick();
    void rotationUsesTheClickedPlace();
    void applyClearsTheText();
    void noLettersNoMesh();
    void fontChangeWaitsForGenerate();
    void modesSwitchPagesAndClearOnReturn();
    void deletePageAsks();
    void keepsItsGeometry();

private:
    // Lives as long as the test object, so the settings store stays in place until the last test
    // has run.
    QTemporaryDir m_store;
};

void TestEmbosserDialog::initTestCase()
{
    QVERIFY(m_store.isValid());
    OrlTest::useThrowAwayStore(m_store.path(), QStringLiteral("tst_embosserdialog"));
}

void TestEmbosserDialog::init()
{
    // A closing dialog writes its geometry to the settings, so without this one test could change
    // how the next one's dialog opens.
    QSettings().clear();
    // The record is global and would otherwise still hold the calls of the test before.
    FakeEmbosser::reset();
}

void TestEmbosserDialog::opensInAddMode()
{
    TextDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("EmbosserDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Text Mesh Paste Module"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // Closing such a dialog deletes it, so a dialog that stands on the stack must not be closed in
    // these tests.
    QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(dialog.control<QToolButton>("addButton")->isChecked());
    QVERIFY(!dialog.control<QToolButton>("delButton")->isChecked());
    QCOMPARE(dialog.control<QStackedWidget>("stackedWidget")->currentIndex(), 0);

    QCOMPARE(dialog.control<QLineEdit>("textLineEdit")->text(), QStringLiteral("Velmoria"));
    QCOMPARE(dialog.control<QDoubleSpinBox>("heightDoubleSpinBox")->value(), 2.0);
    auto* angle = dialog.control<QSpinBox>("angleSpinBox");
    QCOMPARE(angle->maximum(), 360);
    QCOMPARE(angle->suffix(), QStringLiteral("°"));
    QCOMPARE(dialog.control<QSlider>("angleSlider")->maximum(), 360);
    QVERIFY(!dialog.control<QFontComboBox>("fontComboBox")->isEditable());
    auto* sizes = dialog.control<QComboBox>("fontSizeComboBox");
    QVERIFY(sizes->isEditable());
    QVERIFY(sizes->count() > 0);
    QCOMPARE(sizes->currentText(), sizes->itemText(0));
    // Nothing is laid before Generate.
    QVERIFY(FakeEmbosser::calls.texts.isEmpty());
    // A movement must not bring up a mesh either, as the tool has been given no text so far.
    dialog.setTextPosition(QVector3D(1, 2, 3), QVector3D(0, 1, 0), false);
    QVERIFY(dialog.meshes.isEmpty());
}

void TestEmbosserDialog::sizeValidator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The number rows stand on both sides of each limit: 1 and 512 pass, 0 and 513 do not.
    QTest::newRow("smallest") << "1" << true;
    QTest::newRow("largest") << "512" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("past the largest") << "513" << false;
    QTest::newRow("not a number") << "x" << false;
}

void TestEmbosserDialog::sizeValidator()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    TextDialog dialog;
    const QValidator* validator = dialog.control<QComboBox>("fontSizeComboBox")->validator();
    QVERIFY(validator);
    int position = 0;
    // Only Acceptable counts. A validator may also answer Intermediate for text that more typing
    // could make valid, and that is taken as a refusal here.
    QCOMPARE(validator->validate(text, position) == QValidator::Acceptable, accepted);
}

void TestEmbosserDialog::generateLaysTheTextAtTheStoredPlace()
{
    TextDialog dialog;
    auto* sizes = dialog.control<QComboBox>("fontSizeComboBox");
    // Typed into the edit field and not picked, so the test does not depend on 24 being in the
    // list of sizes for this font.
    sizes->setEditText(QStringLiteral("24"));
    // 3.5 has an exact float value, so the comparison with 3.5f below holds after the conversion
    // from double.
    dialog.control<QDoubleSpinBox>("heightDoubleSpinBox")->setValue(3.5);
    dialog.generate();
    QCOMPARE(FakeEmbosser::calls.texts.size(), 1);
    QCOMPARE(FakeEmbosser::calls.texts.last().text, QStringLiteral("Velmoria"));
    QCOMPARE(FakeEmbosser::calls.texts.last().font.family(), QApplication::font().family());
    QCOMPARE(FakeEmbosser::calls.texts.last().font.pointSize(), 24);
    QCOMPARE(FakeEmbosser::calls.texts.last().height, 3.5f);
    // Before any click: the start place.
    QCOMPARE(FakeEmbosser::calls.places.last().point, QVector3D(0, 0, 0));
    QCOMPARE(FakeEmbosser::calls.places.last().normal, QVector3D(0, 0, 1));
    // One triangle per letter from the tool, through the page's own two arrays.
    QVERIFY(!dialog.meshes.isEmpty());
    // Eight letters with three corners of three coordinates each give 72 floats.
    QCOMPARE(dialog.meshes.last().size(), size_t(8 * 9));
    dialog.setTextPosition(QVector3D(1, 1, 1), QVector3D(0, 0, 1), false);
    // The movement before this line may signal a further mesh; the set still holds just one vertex
    // and one index array.
    QCOMPARE(dialog.arrays.size(), 2);

    // A size text that reads as no size keeps the last one.
    sizes->setEditText(QString());
    dialog.generate();
    QCOMPARE(FakeEmbosser::calls.texts.last().font.pointSize(), 24);
}

// The last argument of setTextPosition tells a click (true) from a movement (false). A click fixes
// the text, and Generate frees it again.
void TestEmbosserDialog::movementsFollowUntilAClick()
{
    TextDialog dialog;
    dialog.generate();
    const QVector3D up(0, 0, 1);
    dialog.setTextPosition(QVector3D(1, 0, 0), up, false);
    QCOMPARE(dialog.laidAt(), QVector3D(1, 0, 0));
    // The click has a normal of its own, different from that of the movements, so the check
    // further down can tell whose normal the tool was last given.
    dialog.setTextPosition(QVector3D(2, 0, 0), QVector3D(0, 1, 0), true);
    QCOMPARE(dialog.laidAt(), QVector3D(2, 0, 0));
    // Fixed: neither a movement nor another click moves it.
    dialog.setTextPosition(QVector3D(3, 0, 0), up, false);
    QCOMPARE(dialog.laidAt(), QVector3D(2, 0, 0));
    QCOMPARE(FakeEmbosser::calls.places.last().normal, QVector3D(0, 1, 0));
    dialog.setTextPosition(QVector3D(4, 0, 0), up, true);
    QCOMPARE(dialog.laidAt(), QVector3D(2, 0, 0));
    // Generate lays the new text at the clicked place, and the mouse moves it again.
    dialog.generate();
    // The place is (2, 0, 0) and not (4, 0, 0): the click made while the text was fixed was not
    // stored either.
    QCOMPARE(dialog.laidAt(), QVector3D(2, 0, 0));
    dialog.setTextPosition(QVector3D(5, 0, 0), up, false);
    QCOMPARE(dialog.laidAt(), QVector3D(5, 0, 0));
}

// A movement lays the text but does not replace the stored place. Turning the angle therefore
// brings the text back to where it was last clicked.
void TestEmbosserDialog::rotationUsesTheClickedPlace()
{
    TextDialog dialog;
    dialog.generate();
    dialog.setTextPosition(QVector3D(7, 0, 0), QVector3D(1, 0, 0), true);
    // Frees the text that the click has fixed; without this the movement to (9, 9, 9) would not
    // reach the tool.
    dialog.generate();
    dialog.setTextPosition(QVector3D(9, 9, 9), QVector3D(0, 0, 1), false);
    QCOMPARE(dialog.laidAt(), QVector3D(9, 9, 9));
    dialog.control<QSlider>("angleSlider")->setValue(1);
    QCOMPARE(dialog.control<QSpinBox>("angleSpinBox")->value(), 1);
    // Back from (9, 9, 9) to the click, with the click's normal in the next check.
    QCOMPARE(dialog.laidAt(), QVector3D(7, 0, 0));
    QCOMPARE(FakeEmbosser::calls.places.last().normal, QVector3D(1, 0, 0));
    QCOMPARE(FakeEmbosser::calls.places.last().angle, 1.0f);
    // The angle stays within 0 .. 360 in both controls.
    dialog.control<QSpinBox>("angleSpinBox")->setValue(400);
    // The spin box cuts 400 down to its maximum of 360 and the slider follows, so both controls
    // hold the same angle.
    QCOMPARE(dialog.control<QSpinBox>("angleSpinBox")->value(), 360);
    QCOMPARE(dialog.control<QSlider>("angleSlider")->value(), 360);
    // The movements lay the text at the angle set.
    dialog.setTextPosition(QVector3D(9, 9, 9), QVector3D(0, 0, 1), false);
    QCOMPARE(FakeEmbosser::calls.places.last().angle, 360.0f);
}

void TestEmbosserDialog::applyClearsTheText()
{
    TextDialog dialog;
    // A spy sees only what is emitted after it is made, so it has to stand before the first click
    // on Apply.
    QSignalSpy applied(&dialog, &EmbosserDialog::ApplyTextMesh);
    // Without a generated text as well.
    dialog.control<QPushButton>("applyButton")->click();
    QCOMPARE(applied.size(), 1);
    QVERIFY(dialog.meshes.isEmpty());

    dialog.generate();
    dialog.setTextPosition(QVector3D(2, 0, 0), QVector3D(0, 0, 1), true);
    // Counted just before Apply. Apply hands the tool an empty text, and that must not be
    // signalled as one more mesh.
    const int meshes = dialog.meshes.size();
    dialog.control<QPushButton>("applyButton")->click();
    QCOMPARE(applied.size(), 2);
    QCOMPARE(FakeEmbosser::calls.texts.last().text, QString());
    QCOMPARE(dialog.meshes.size(), meshes);
    // The next movement moves again: nothing is fixed any more.
    dialog.setTextPosition(QVector3D(3, 0, 0), QVector3D(0, 0, 1), false);
    QCOMPARE(dialog.laidAt(), QVector3D(3, 0, 0));
}

// The tool is still called for an empty text, but it returns no vertices, and the dialog must then
// keep its mesh signal back.
void TestEmbosserDialog::noLettersNoMesh()
{
    TextDialog dialog;
    dialog.control<QLineEdit>("textLineEdit")->clear();
    dialog.generate();
    QCOMPARE(FakeEmbosser::calls.texts.size(), 1);
    QVERIFY(dialog.meshes.isEmpty());
}

void TestEmbosserDialog::fontChangeWaitsForGenerate()
{
    TextDialog dialog;
    auto* fonts = dialog.control<QFontComboBox>("fontComboBox");
    auto* sizes = dialog.control<QComboBox>("fontSizeComboBox");
    QFontDatabase database;
    QString other;
    for (const QString& family : database.families()) {
        // The family has to differ from the current one, or setting it would change nothing, and
        // it needs sizes of its own, or there would be no list to compare.
        if (family != fonts->currentFont().family() && !database.pointSizes(family).isEmpty()) {
            other = family;
            break;
        }
    }
    // Depends on the fonts installed on the machine, so a lack of choice skips the test and does
    // not fail it.
    if (other.isEmpty())
        QSKIP("one font family only");
    fonts->setCurrentFont(QFont(other));
    QStringList expected;
    // Read back from the box, because the font it settles on may differ from the one asked for,
    // and the expected sizes must belong to the font in use.
    const QFont chosen = fonts->currentFont();
    for (int size : database.pointSizes(chosen.family(), chosen.styleName()))
        expected << QString::number(size);
    QStringList shown;
    for (int i = 0; i < sizes->count(); ++i)
        shown << sizes->itemText(i);
    QCOMPARE(shown, expected);
    // Choosing a font refills the size list but must not call the tool; that comes with Generate.
    QVERIFY(FakeEmbosser::calls.texts.isEmpty());
    dialog.generate();
    QCOMPARE(FakeEmbosser::calls.texts.last().font.family(), chosen.family());
}

void TestEmbosserDialog::modesSwitchPagesAndClearOnReturn()
{
    TextDialog dialog;
    QSignalSpy modes(&dialog, &EmbosserDialog::switchTextMeshMode);
    dialog.generate();
    dialog.setTextPosition(QVector3D(2, 0, 0), QVector3D(0, 1, 0), true);
    // Remembered to show that going to the delete page leaves the laid text alone; only the way
    // back to add mode clears it.
    const int texts = FakeEmbosser::calls.texts.size();

    dialog.control<QToolButton>("delButton")->click();
    QCOMPARE(modes.size(), 1);
    // The signal's argument is false for the delete page and true for the add page.
    QCOMPARE(modes.last().first().toBool(), false);
    QCOMPARE(dialog.control<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    QVERIFY(!dialog.control<QToolButton>("addButton")->isChecked());
    QVERIFY(dialog.control<QToolButton>("delButton")->isChecked());
    QCOMPARE(FakeEmbosser::calls.texts.size(), texts);

    dialog.control<QToolButton>("addButton")->click();
    QCOMPARE(modes.last().first().toBool(), true);
    QCOMPARE(dialog.control<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QVERIFY(dialog.control<QToolButton>("addButton")->isChecked());
    QVERIFY(!dialog.control<QToolButton>("delButton")->isChecked());
    QCOMPARE(FakeEmbosser::calls.texts.last().text, QString());
    // The clicked place is forgotten along with the text: (2, 0, 0) goes back to the origin, and
    // the normal (0, 1, 0) to (0, 0, 1).
    QCOMPARE(dialog.laidAt(), QVector3D(0, 0, 0));
    QCOMPARE(FakeEmbosser::calls.places.last().normal, QVector3D(0, 0, 1));
    // Back in add mode the text follows the mouse again.
    dialog.setTextPosition(QVector3D(6, 0, 0), QVector3D(0, 0, 1), false);
    QCOMPARE(dialog.laidAt(), QVector3D(6, 0, 0));
    // A checked button clicked again stays checked.
    dialog.control<QToolButton>("addButton")->click();
    QVERIFY(dialog.control<QToolButton>("addButton")->isChecked());
}

void TestEmbosserDialog::deletePageAsks()
{
    TextDialog dialog;
    QSignalSpy selected(&dialog, &EmbosserDialog::delSelectedTextStr);
    QSignalSpy all(&dialog, &EmbosserDialog::delAllTextStr);
    dialog.control<QToolButton>("delButton")->click();
    dialog.control<QToolButton>("delSelButton")->click();
    dialog.control<QToolButton>("delAllButton")->click();
    // Both buttons were clicked once, so a count of 1 on each spy also shows that neither button
    // sends the other's signal.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(all.size(), 1);
}

void TestEmbosserDialog::keepsItsGeometry()
{
    const QRect placed(80, 90, 700, 320);
    {
        // On the heap, because closing deletes it. The guarded pointer turns null at that moment
        // and so shows the deletion.
        QPointer<TextDialog> dialog = new TextDialog;
        dialog->show();
        dialog->setGeometry(placed);
        dialog->close();
        // The deletion is deferred to the event loop, so the check has to keep that loop running
        // while it waits.
        QTRY_VERIFY(dialog.isNull());
    }
    QVERIFY(QSettings().contains(QStringLiteral("WindowGeometry/EmbosserDialog")));
    TextDialog again;
    // Only the size is compared; the position of a window can be adjusted by the window system.
    QCOMPARE(again.geometry().size(), placed.size());
}

QTEST_MAIN(TestEmbosserDialog)
#include "tst_embosserdialog.moc"
