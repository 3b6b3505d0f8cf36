#include "editor/form_submission.h"

#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <algorithm>

namespace {

constexpr char CrLf[] = "\r\n";

// An address without what a browser strips from both its ends: the C0
// controls and the blank.
std::string withoutUrlEdges(const std::string& address) {
  const auto edge = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t begin = 0, end = address.size();
  while (begin < end && edge(address[begin])) ++begin;
  while (end > begin && edge(address[end - 1])) --end;
  return address.substr(begin, end - begin);
}

// A floating frame is an object of the form fields' kind.
constexpr int FloatingFrameSubtype = 18;

// Schemes are ASCII words: told apart by their ASCII letters and digits, never
// by the process locale's character classes.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The scheme of an address ("http" of "http://..."), empty when the text
// before the first ":" is no scheme or is followed by a port number.
std::string schemeOf(const std::string& address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = address[i];
    const bool ok = isAsciiLetter(c) || (i > 0 && (isAsciiDigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
  }
  if (colon + 1 < address.size() && isAsciiDigit(address[colon + 1])) return {};
  return AsciiLowered(std::string_view(address).substr(0, colon));
}

// One pair of a posted form, after the pairs already in text.
void appendPostPair(std::string& text, const std::string& name, const std::string& value) {
  if (!text.empty()) text += '&';
  text += FormUrlEncode(name);
  text += '=';
  text += FormUrlEncode(value);
}

} // namespace

bool FormValueRoleOfSubtype(int subtype, FormValueRole& role) {
  if (subtype >= 10 && subtype <= 14) return false;
  // A floating frame shares the field kind, but it is a frame showing a
  // page, as its exported IFRAME is: no browser sends it with the form.
  if (subtype == FloatingFrameSubtype) return false;
  role = subtype == 5 ? FormValueRole::Hidden
         : (subtype == 6 || subtype == 7) ? FormValueRole::Checked
                                          : FormValueRole::Other;
  return true;
}

std::string FormUrlEncode(const std::string& bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (isAsciiLetter(c) || isAsciiDigit(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += Hex[u >> 4];
      out += Hex[u & 0x0F];
    }
  }
  return out;
}

void AppendFormValue(std::string& text, int method, const FormFieldValue& field) {
  if (field.role == FormValueRole::Checked && field.value.empty()) return;
  if (static_cast<FormMethod>(method) == FormMethod::Post) {
    appendPostPair(text, field.name, field.value);
    return;
  }
  text += field.name;
  text += '=';
  switch (static_cast<FormMethod>(method)) {
    case FormMethod::Get: text += UrlEncodeAll(field.value) + "&"; break;
    case FormMethod::Mail:
      if (field.role == FormValueRole::Other)
        text += UrlEncodeFormBreaks(field.value) + CrLf;
      else
        text += field.value + "%0d";
      break;
    case FormMethod::TextFile: text += field.value + CrLf; break;
    default: break;
  }
}

void AppendSubmitValue(std::string& text, int method, const std::string& name, const std::string& value) {
  if (static_cast<FormMethod>(method) == FormMethod::Post) {
    appendPostPair(text, name, value);
    return;
  }
  text += name;
  text += '=';
  switch (static_cast<FormMethod>(method)) {
    case FormMethod::Get: text += UrlEncodeAll(value); break;
    case FormMethod::Mail:
    case FormMethod::TextFile: text += value + CrLf; break;
    default: break;
  }
}

std::string FormText(int method, const std::vector<FormFieldValue>& fields, const std::string& buttonName,
                     const std::string& buttonValue) {
  std::string text;
  for (const FormFieldValue& field : fields) AppendFormValue(text, method, field);
  if (!buttonName.empty()) AppendSubmitValue(text, method, buttonName, buttonValue);
  return text;
}

std::string WithHttpScheme(const std::string& address) {
  if (address.empty() || !schemeOf(address).empty()) return address;
  return "http://" + address;
}

bool IsOpenableAddress(const std::string& address) {
  const std::string scheme = schemeOf(address);
  if (scheme == "mailto") return address.size() > 7;
  return (scheme == "http" || scheme == "https") && address.size() > scheme.size() + 3 &&
         address.compare(scheme.size(), 3, "://") == 0;
}

FormDispatch DispatchForm(int method, bool readMode, const std::string& typedAction, const std::string& text) {
  FormDispatch dispatch;
  if (!readMode) return dispatch;
  // Blanks and control characters around the action (an address pasted with
  // a blank before it or a line break after it) are no part of it, as a
  // browser drops them from the exported form's action.
  const std::string action = withoutUrlEdges(typedAction);
  const auto m = static_cast<FormMethod>(method);
  // A form saved to a file needs no address: its action is only the title
  // of the dialog that asks for the file.
  if (action.empty() && m == FormMethod::TextFile) {
    dispatch.action = FormDispatch::Action::TextFile;
    dispatch.body = text;
    return dispatch;
  }
  if (action.empty()) {
    // The text alone is no address: it is never handed to the desktop.
    if (m != FormMethod::NoSending && !text.empty()) dispatch.action = FormDispatch::Action::NoAction;
    return dispatch;
  }
  switch (m) {
    case FormMethod::Get: {
      // An action with a query of its own keeps it, the fields joined after
      // it: a second "?" would make them part of the action's last value.
      const std::string base = WithHttpScheme(action);
      const std::size_t query = base.find('?');
      const std::string joint = query == std::string::npos ? "?"
                                : query + 1 == base.size() || base.back() == '&' ? ""
                                                                                  : "&";
      const std::string address = base + joint + text;
      dispatch.action =
          IsOpenableAddress(address) ? FormDispatch::Action::OpenAddress : FormDispatch::Action::RefusedAddress;
      dispatch.address = address;
      break;
    }
    case FormMethod::Post:
      dispatch.action = FormDispatch::Action::Post;
      dispatch.address = WithHttpScheme(action);
      dispatch.body = text;
      break;
    case FormMethod::Mail:
      dispatch.action = FormDispatch::Action::Mail;
      dispatch.address = action;
      dispatch.body = text;
      break;
    case FormMethod::TextFile:
      dispatch.action = FormDispatch::Action::TextFile;
      dispatch.address = action;
      dispatch.body = text;
      break;
    default: break;
  }
  return dispatch;
}

std::string MailHeaderText(const std::string& text) {
  std::string out = text;
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::string MailAddress(const std::string& address) {
  return StartsWithAsciiNoCase(address, "mailto:") ? address.substr(7) : address;
}

bool IsMailAddress(const std::string& address) {
  const std::string plain = MailAddress(address);
  const std::size_t at = plain.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= plain.size()) return false;
  if (plain.find('@', at + 1) != std::string::npos) return false;
  for (const char c : plain) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == '(' || c == ')')
      return false;
  }
  const std::string domain = plain.substr(at + 1);
  return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string::npos;
}

std::string FormMailSubject(const std::string& documentFileName) {
  return MailHeaderText("Email from: (" + documentFileName + ")");
}

std::string FormFileText(const std::string& documentFileName, const std::string& text) {
  return "Form from: (" + documentFileName + ")" + CrLf + "--\xA7\xA7--" + CrLf + text;
}
