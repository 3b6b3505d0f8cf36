#pragma once
// The HTML converter's export options, loaded from where the author keeps
// them: the global options (the settings' subkey "htmlexp") or the
// document's own settings, under the same names.

class TAEHset;
class TAEHtoHtml;

// Reads the options into the converter: from the document when it has the
// setting "expOrigName" or the global value "expGlobal" is "0", else from
// "htmlexp". The prefix cache takes the document's prefix; an empty media
// folder is "images"; a domain still empty is the "www" of the selected
// publishing configuration ("ftpnet"), else "tobeconfigured".
void LoadExportOptions(TAEHtoHtml& Converter, TAEHset& Document);
// The same from the place given: the global options or the document's.
void LoadExportOptionsFrom(TAEHtoHtml& Converter, TAEHset& Document, bool Global);
// Whether the document keeps export options of its own ("expOrigName").
bool HasOwnExportOptions(TAEHset& Document);
