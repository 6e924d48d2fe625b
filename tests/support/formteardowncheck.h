#pragma once
// Closing a form in the middle of an edit, as a user does who types into a field and closes
// the window: the focus leaves the field while the form is being destroyed.

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace OrlTest {

// Makes a new form without a parent, for a table of forms.
using FormMaker = std::function<QWidget *()>;

// Shows form as a window, gives the keyboard focus to its descendant named field, types text
// into it and deletes form. Returns the signals declared by the form's own classes (not Qt's)
// that were emitted after the delete began; an empty list when the form kept quiet. A slot of
// the form that runs on the way is also what the sanitizer run reports. Fails the calling test
// when the field is missing or cannot take the focus.
QStringList signalsWhenDeletedMidEdit(QWidget *form, const QString &field, const QString &text);

} // namespace OrlTest

Q_DECLARE_METATYPE(OrlTest::FormMaker)
