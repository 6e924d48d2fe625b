#pragma once
// Closing a form in the middle of an edit, as a user does who types into a field and closes
// the window: the focus leaves the field while the form is being destroyed.

#include <QMetaType>

#include <functional>

class QWidget;

namespace OrlTest {

// Makes a new form without a parent, for a table of forms.
using FormMaker = std::function<QWidget *()>;

// The columns of a table of forms: "make" (a FormMaker) and "field" (the object name of a
// field inside the form).
void addFormTableColumns();

// One row of that table: shows the form as a window, gives the keyboard focus to the field,
// types into it and deletes the form. Fails the calling test when a signal declared by the
// form's own classes (not Qt's) is emitted after the delete began, or when the field is
// missing or cannot take the focus. A slot of the form that runs on the way is also what the
// sanitizer run reports.
void checkQuietWhenDeletedMidEdit();

} // namespace OrlTest

Q_DECLARE_METATYPE(OrlTest::FormMaker)
