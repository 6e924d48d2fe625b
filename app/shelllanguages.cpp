#include "shelllanguages.h"

#include <QCoreApplication>
#include <QFontDatabase>

namespace ShellLanguages {

const Language kLanguages[kCount] = {
    {"English", "_en.qm"},
    {"简体中文", "_zh.qm"},
    {"Deutsch", "_deu.qm"},
    {"español", "_spa.qm"},
    {"русский язык", "_ru.qm"},
};

QStringList modules()
{
    return {QStringLiteral("orlin"),      QStringLiteral("TunePanel"),       QStringLiteral("RigBook"),
            QStringLiteral("ResinBook"),  QStringLiteral("LayerTune"),       QStringLiteral("UiParts"),
            QStringLiteral("LayerView"),  QStringLiteral("ViewCraft"),       QStringLiteral("PrintLinkWindow"),
            QStringLiteral("Visage"),     QStringLiteral("Hollower"),        QStringLiteral("vtkDrill"),
            QStringLiteral("framelesshelper"), QStringLiteral("CanvasPane"), QStringLiteral("qtbase")};
}

QString suffix(int index)
{
    return QString::fromLatin1(kLanguages[index >= 0 && index < kCount ? index : 0].suffix);
}

QString translationFile(const QString& module, int index)
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/languages/") + module + suffix(index);
}

// The preferred families are those of the platform the program was first made for; where the
// font database lacks one, a free family with the same coverage stands in.
static QString availableFamily(const QString& preferred, const QString& standIn)
{
    return QFontDatabase().families().contains(preferred, Qt::CaseInsensitive) ? preferred : standIn;
}

QString fontFamily(int index)
{
    // Only the language decides: the folder the program is installed in may contain "zh" too.
    if (suffix(index) == QLatin1String("_zh.qm"))
        return availableFamily(QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"));
    return availableFamily(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

} // namespace ShellLanguages
