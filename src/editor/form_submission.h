#pragma once
// What a form button sends: the text its form's fields make for the form's
// method, and where that text goes. Plain logic; the button view gathers the
// fields and carries out the dispatch (form_button_views.cpp).
//
// The texts are bytes in the document's code page, as the records and the
// field views hold them.

#include <string>
#include <vector>

// The form-start record's subtype.
enum class FormMethod { Get = 1, Post = 2, NoSending = 3, Mail = 4, TextFile = 5 };

// How a field's value is written.
enum class FormValueRole {
  Hidden,   // a hidden field: its record value
  Checked,  // a radio button or check box: only when checked
  Other,    // every other field: its view's value
};

// One field of a form as a submission sees it.
struct FormFieldValue {
  FormValueRole role = FormValueRole::Other;
  std::string name;
  std::string value;  // a radio button or check box that is not checked: empty
};

// The role of a form field (kind inputStat) by subtype; false for the
// subtypes that contribute nothing (10 to 14, and a floating frame).
bool FormValueRoleOfSubtype(int subtype, FormValueRole& role);

// Appends name + "=" + the value written as the method writes it. A radio
// button or check box with an empty value appends nothing. A POST writes
// the fields as a browser posts a form (application/x-www-form-urlencoded):
// name and value each encoded by FormUrlEncode, the pairs joined by "&",
// nothing after the last one.
void AppendFormValue(std::string& text, int method, const FormFieldValue& field);
// Appends the submit button's own name + "=" + its value.
void AppendSubmitValue(std::string& text, int method, const std::string& name, const std::string& value);

// The text of a whole submission: every field, then a named submit button.
std::string FormText(int method, const std::vector<FormFieldValue>& fields, const std::string& buttonName,
                     const std::string& buttonValue);

// What a submission does with its text.
struct FormDispatch {
  enum class Action {
    Nothing,       // edit mode, no sending, an unknown method, or a refused address
    OpenAddress,   // a GET: the desktop opens address
    Post,          // body posted to address as FormContentType
    Mail,          // body mailed to address (the recipient)
    TextFile,      // body saved to a file; address is the save dialog's title
    NoAction,      // the form has no action: its text is not handed on
    RefusedAddress // a GET address of a scheme the desktop may not open
  };
  Action action = Action::Nothing;
  std::string address;
  std::string body;
};

// Decides the dispatch of a submission. Only read mode sends. Blanks and
// control characters around the action are dropped. A GET address without a
// scheme gets "http://"; only http, https and mailto addresses are opened.
FormDispatch DispatchForm(int method, bool readMode, const std::string& action, const std::string& text);

// The content type of a posted form's body: what a browser sends for a form
// without an encoding of its own, so that a server reads the fields.
inline constexpr char FormContentType[] = "application/x-www-form-urlencoded";

// A name or value of a posted form, its bytes (the document's code page)
// encoded as a browser encodes them for application/x-www-form-urlencoded:
// ASCII letters, digits and * - . _ stay, a blank becomes "+", every other
// byte "%" and two upper-case hex digits.
std::string FormUrlEncode(const std::string& bytes);

// An address given without a scheme gets "http://" ("host:port/..." counts
// as no scheme).
std::string WithHttpScheme(const std::string& address);
// True for the schemes a submission may hand to the desktop: http, https,
// mailto (letter case ignored).
bool IsOpenableAddress(const std::string& address);

// A header value of a mail: line breaks become blanks, so that no text (a
// file name) can add headers of its own.
std::string MailHeaderText(const std::string& text);
// A plain mail address (local@domain, no blanks, line breaks or angle
// brackets); a leading "mailto:" is allowed and dropped by MailAddress.
bool IsMailAddress(const std::string& address);
std::string MailAddress(const std::string& address);

// The subject of a mailed form and the first line of a saved one.
std::string FormMailSubject(const std::string& documentFileName);
std::string FormFileText(const std::string& documentFileName, const std::string& text);
