/*
 * Moves the settings record between memory and QSettings. Loading and saving walk the same key
 * list in forEachKeyedField, and the visitor picks the conversion from each field's type, while
 * the two G-code lists travel as QSettings arrays through readLines and writeLines. The default
 * constructor loads and the destructor saves, so the application's organization and name must be
 * set before the first record is built.
 */
#include "kelsettings.h"

#include <QMetaEnum>
#include <QSettings>

#include <type_traits>

namespace {

const QString kGroup = QStringLiteral("GCodeSettings");
const QString kStartGCode = QStringLiteral("startGCode");
const QString kEndGCode = QStringLiteral("endGCode");
const QString kLine = QStringLiteral("line");

QStringList withLineFeeds(std::initializer_list<const char *> lines)
{
    QStringList list;
    for (const char *line : lines)
        list << QString::fromLatin1(line) + QLatin1Char('\n');
    return list;
}

// A stored value that names no enumerator, by number or by key, reads as 0.
template <typename Enum>
Enum toEnum(QVariant value)
{
    if (!value.convert(qMetaTypeId<Enum>()))
        return Enum(0);
    // The result must be a declared enumerator. A stored sheelOrder of 9 therefore gives
    // Inner_Inter_Outer (0), whereas a missing key keeps the initial Inner_Outer_Inter.
    const int number = value.toInt();
    return QMetaEnum::fromType<Enum>().valueToKey(number) ? Enum(number) : Enum(0);
}

QStringList readLines(QSettings &store, const QString &array)
{
    QStringList lines;
    // A missing array has size 0, so the caller gets an empty list and can fall back to its
    // defaults.
    const int count = store.beginReadArray(array);
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        QString line = store.value(kLine).toString();
        // An entry stored without its line feed gets one here, because each G-code line in the
        // record must carry its own; an empty entry becomes a bare line feed.
        if (!line.endsWith(QLatin1Char('\n')))
            line += QLatin1Char('\n');
        lines << line;
    }
    store.endArray();
    return lines;
}

void writeLines(QSettings &store, const QString &array, const QStringList &lines)
{
    // A shorter list must not leave the tail of a longer one behind in the store.
    store.remove(array);
    // Passing the size records it even for an empty list, whose loop below writes nothing.
    store.beginWriteArray(array, lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        store.setArrayIndex(i);
        store.setValue(kLine, lines.at(i));
    }
    store.endArray();
}

// Calls visit(key, field) for every stored field, in declaration order; supportSpeed and
// skirtDistance have no key.
template <typename Settings, typename Visitor>
void forEachKeyedField(Settings &s, Visitor &&visit)
{
    // These strings are the stored format, odd spellings included: after renaming one, existing
    // stores no longer supply that value. A new field is neither loaded nor saved until it is
    // listed here.
    visit("thickness", s.thickness);
    visit("rotateAngle", s.rotateAngle);
    visit("startAngle", s.startAngle);
    visit("minValidArea", s.minValidArea);
    visit("diameterFilament", s.diameterFilament);
    visit("diameterNozzle", s.diameterNozzle);
    visit("infillDensity", s.infillDensity);
    visit("toolTemp", s.toolTemp);
    visit("bedTemp", s.bedTemp);
    visit("sheelOrder", s.sheelOrder);
    visit("shellsSize", s.shellsSize);
    visit("coverShellSize", s.coverShellSize);
    visit("supportMode", s.supportMode);
    visit("gapOfSupportMesh", s.gapOfSupportMesh);
    visit("supportDensity", s.supportDensity);
    visit("supportThickness", s.supportThickness);
    visit("supportSizeChange", s.supportSizeChange);
    visit("supportConnect", s.supportConnect);
    visit("speedDraw", s.speedDraw);
    visit("speedTravel", s.speedTravel);
    visit("speedBase", s.speedBase);
    visit("speedSheel", s.speedSheel);
    visit("innerOffset", s.innerOffset);
    visit("outerOffset", s.outerOffset);
    visit("retraThreshold", s.retraThreshold);
    visit("retraSpeed", s.retraSpeed);
    visit("retraLength", s.retraLength);
    visit("retraRestoreSpeed", s.retraRestoreSpeed);
    visit("retraRestoreLength", s.retraRestoreLength);
    visit("retraZUp", s.retraZUp);
}

} // namespace

KelSettings::KelSettings() : m_persistence(true)
{
    load();
}

KelSettings::~KelSettings()
{
    // Off in copies, on in every default-constructed record. With two such records alive, the one
    // destroyed last decides what the store keeps.
    if (m_persistence.on)
        save();
}

float KelSettings::lineWidth() const
{
    // The initial 0.2 mm layers and 0.4 mm nozzle give 0.4; layers of 0.5 mm would give 0.5.
    return thickness > diameterNozzle ? thickness : diameterNozzle;
}

QStringList KelSettings::defaultStartGCode()
{
    return withLineFeeds(
        {"M107", "G28 X0 Y0", "G28 Z0", "M82", "G21", "G90", "G1 Z15.0 F1000", "G92 E0", "G1 F1000 E5"});
}

QStringList KelSettings::defaultEndGCode()
{
    return withLineFeeds({"M104 S0", "M140 S0", "M107", "G91", "G1 E-1 F300", "G1 Z+0.5 E-5", "G28 X0 Y0", "M84", "G90",
                          "M300 P300 S4000", "M82"});
}

void KelSettings::load()
{
    qRegisterMetaType<ShellsOrder>("KelSettings::ShellsOrder");
    qRegisterMetaType<SupportMode>("KelSettings::SupportMode");
    QSettings store;
    store.beginGroup(kGroup);
    forEachKeyedField(*this, [&store](const char *key, auto &field) {
        using Field = std::decay_t<decltype(field)>;
        const QVariant value = store.value(QLatin1String(key));
        // Leaves only this field's visit: a key absent from the store keeps the in-class initial
        // value.
        if (!value.isValid())
            return;
        // Stored text that is not a number converts to 0 and does not fall back to the initial
        // value.
        if constexpr (std::is_same_v<Field, float>)
            field = value.toFloat();
        else if constexpr (std::is_same_v<Field, int>)
            field = value.toInt();
        else
            field = toEnum<Field>(value);
    });
    const QStringList start = readLines(store, kStartGCode);
    const QStringList end = readLines(store, kEndGCode);
    store.endGroup();
    // An empty stored list looks the same as a missing one, so a list the host has emptied comes
    // back as the defaults on the next load.
    startGCode = start.isEmpty() ? defaultStartGCode() : start;
    endGCode = end.isEmpty() ? defaultEndGCode() : end;
}

void KelSettings::save() const
{
    QSettings store;
    store.beginGroup(kGroup);
    forEachKeyedField(*this, [&store](const char *key, const auto &field) {
        using Field = std::decay_t<decltype(field)>;
        // Enumerators are written as their numbers, so renumbering an enum changes the meaning of
        // existing stores.
        if constexpr (std::is_same_v<Field, float>)
            store.setValue(QLatin1String(key), field);
        else
            store.setValue(QLatin1String(key), int(field));
    });
    writeLines(store, kStartGCode, startGCode);
    writeLines(store, kEndGCode, endGCode);
    store.endGroup();
}
