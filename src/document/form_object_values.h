#pragma once
// What the form dialogs hand back for the objects they edit, each applied to
// its object by one function as one undo step (ChangeObject): a form field
// or server-side field, a form button, a floating frame; and a form start,
// whose change records no undo step. The record fields
// of each are listed once (form_object_values.cpp); reading and applying go
// through that list. Texts are bytes in the document's code page.
//
// A member held in a std::optional is written only when set: a field's
// dialog sets those its chosen sheet shows and leaves the others as the
// record holds them.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

class TAEHoggetto;

// A form field (inputStat) or a server-side field (inputDin).
struct FormFieldValue {
  std::optional<int> Kind;  // the subtype
  std::string Identifier;
  std::optional<std::string> Value;
  std::optional<int> Columns, Rows, Size;
  std::optional<bool> ShowInitial, Checked, Multiple;
  // A server-side field's.
  std::optional<std::string> ServerFile;
  std::optional<int> RowSpacing, CommentRows, AfterMultiple;
  // The memo's lines or the list's items.
  std::optional<QByteArray> Content;
  // The HTML written into the field's tag: its attribute block.
  std::optional<QByteArray> Html;
};
FormFieldValue ReadFormField(const TAEHoggetto& field);
void ApplyFormField(TAEHoggetto& field, const FormFieldValue& value);

// A form button (bottoneCGI).
struct FormButtonValue {
  std::optional<int> Kind;
  std::string Caption, Name;
  // The page it changes to (-1: it sends the form) and its picture (-1 none).
  std::int32_t Target = -1, Picture = -1;
  // The picture's own and shown sizes, kept with a picture only.
  std::optional<int> OwnWidth, OwnHeight, ShownWidth, ShownHeight;
  std::optional<bool> Percent;
  std::optional<QByteArray> Html;
};
void ApplyFormButton(TAEHoggetto& button, const FormButtonValue& value);

// A floating frame (inputStat, subtype 18).
struct FloatingFrameValue {
  std::string Name;
  int Width = 100, Height = 100;
  bool Percent = true, Scrolling = false, ShowNested = false;
  int MarginHeight = 2, MarginWidth = 2;
  std::uint32_t MarginColor = 0xFFFFFF;
  // The page shown, and the page that holds the frame when it is known.
  std::int32_t Page = -1;
  std::optional<std::int32_t> HoldingPage;
  std::optional<QByteArray> Html;
};
FloatingFrameValue ReadFloatingFrame(const TAEHoggetto& frame);
void ApplyFloatingFrame(TAEHoggetto& frame, const FloatingFrameValue& value);

// A form start (inizioForm): how the form is sent.
struct FormStartValue {
  int Kind = 4;  // the subtype: how the form is sent
  std::string Action;
  std::optional<std::string> EncType;
  std::optional<bool> EncTypeOn;
  std::optional<QByteArray> Html;
};
// Writes the value; the change is no undo step (the page holding the marker
// keeps it when stored).
void ApplyFormStart(TAEHoggetto& start, const FormStartValue& value);
