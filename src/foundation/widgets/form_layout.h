#pragma once
// How the forms keep their controls whole however small the author makes
// them: a form is never made smaller than its layout needs, and a search or
// name field keeps room for a readable word.

class QLineEdit;
class QSize;
class QWidget;

// The smallest size the form lets itself be made: its design minimum, or
// what its layout needs to show every control whole when that is more.
// Called once the form's controls are laid out (and again when a change of
// mode shows controls that need more).
void SetFormMinimumSize(QWidget* form, const QSize& designMinimum);

// The field never gets narrower than that many average characters.
void KeepFieldWidth(QLineEdit* field, int characters = 14);
