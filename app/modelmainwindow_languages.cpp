// Translators and the application font of the chosen language.

#include "modelmainwindow.h"

#include "projectfile.h"
#include "shelllanguages.h"
#include "shelllog_p.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTranslator>

// Swaps the translators and the application font for those of a language, and handles a pick in
// the language menu. Old translators are removed before they are deleted, and a module whose file
// is missing gets none, so its texts stay as written in the source. languageSwitch stores the
// index in the project, moves the check mark, then loads.
void ModelMainWindow::loadLanguage(int index)
{
    for (QTranslator* translator : mTranslators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    mTranslators.clear();

    for (const QString& module : ShellLanguages::modules()) {
        const QString path = ShellLanguages::translationFile(module, index);
        if (!QFile(path).exists())
            continue;
        auto* translator = new QTranslator();
        // An unreadable file still installs an empty translator, so the module keeps its place.
        if (!translator->load(path))
            qCWarning(lcShell) << "cannot read translation" << path;
        mTranslators.push_back(translator);
        QCoreApplication::installTranslator(translator);
    }
    QApplication::setFont(QFont(ShellLanguages::fontFamily(index), -1, -1, false));
}

void ModelMainWindow::languageSwitch()
{
    auto* source = qobject_cast<QAction*>(sender());
    if (!source)
        return;
    const int index = source->data().toInt();
    mProject->SetLanguage(index);
    // A click on the checked entry would uncheck it, so each mark is set again.
    for (QAction* action : mLanguageActs)
        action->setChecked(action == source);
    loadLanguage(index);
}
