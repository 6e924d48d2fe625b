/*
 * Converts between the English preset names and their translations, and finds the table index of a
 * sample count or currency symbol. Translations are looked up on every call, so results follow the
 * translators installed at that moment.
 */
#include "resinparaconversation.h"

#include "resinpara.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// Must equal the context in the QT_TRANSLATE_NOOP entries, or lookups find no translation.
const char kContext[] = "ResinParaConversation";

// The preset names in preset order, as translatable source texts.
const char* const kPresetNames[] = {
    QT_TRANSLATE_NOOP("ResinParaConversation", "Basic"),
    QT_TRANSLATE_NOOP("ResinParaConversation", "Dental Castable"),
    QT_TRANSLATE_NOOP("ResinParaConversation", "Plant-based"),
};

} // namespace

QString ResinParaConversation::getString(const QString& name)
{
    return QCoreApplication::translate(kContext, name.toUtf8().constData());
}

QString ResinParaConversation::getEnString(const QString& text)
{
    for (const char* name : kPresetNames) {
        // If two presets translate alike, the first one wins.
        if (QCoreApplication::translate(kContext, name) == text)
            return QString::fromUtf8(name);
    }
    return text;
}

const QStringList ResinParaConversation::getStringList()
{
    QStringList list;
    for (const char* name : kPresetNames)
        list << QCoreApplication::translate(kContext, name);
    return list;
}

int ResinParaConversation::getAntiTypeIndex(int count)
{
    const int n = int(std::size(SliceAntiCount));
    for (int i = 0; i < n; ++i) {
        // A count of 4 gives 2; 3 matches nothing and gives 5, one past the last index.
        if (SliceAntiCount[i] == count)
            return i;
    }
    return n;
}

int ResinParaConversation::getCurrSymIndex(const QString& sym)
{
    const int n = int(std::size(CurrencySymbol));
    for (int i = 0; i < n; ++i) {
        if (CurrencySymbol[i] == sym)
            return i;
    }
    return n;
}
