#pragma once
// The user interface languages: the table indexed by the language index that the settings file
// keeps, the translation modules loaded for a language, and the font that suits it.

#include <QString>
#include <QStringList>

namespace ShellLanguages {

struct Language {
    const char* name;   // UTF-8, shown in the language's own script and never translated
    const char* suffix; // appended to a module name to give its translation file
};

constexpr int kCount = 5;
extern const Language kLanguages[kCount];

// One translation file per module and language, installed in this order.
QStringList modules();

// The suffix of the language; an index outside the table gives English.
QString suffix(int index);
// <application folder>/languages/<module><suffix>
QString translationFile(const QString& module, int index);
// The family the application font takes for the language: the Chinese one for Simplified
// Chinese, the Latin one otherwise, each the preferred family when this system has it.
QString fontFamily(int index);

} // namespace ShellLanguages
