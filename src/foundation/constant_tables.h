#pragma once
// Fixed texts that the web export, the editor and the dialogs index by small
// numbers. Texts are UTF-8; a caller that puts one into a document converts it
// to the document's code page.

#include <QString>

extern const char* const ParagraphAlignmentNames[4];  // left, right, centre, justified
extern const char* const UnitNames[6];                // by TUnitOfMeasure
extern const char* const LinkTargetNames[4];          // top, self, parent, blank (trailing blank)
extern const char* const FormButtonInputTypes[5];     // none, send, image, reset, clear
extern const char* const FormMethodNames[6];          // none, get, post, three unnamed
extern const char* const SizeSuffixes[2];             // pixels, percent
extern const char* const NoYesNames[2];
extern const char* const FalseTrueNames[2];
extern const char* const WebPageExtensions[6];
extern const char* const TemplateFieldPlaceholders[6];
extern const char* const LinkTargetActions[8];        // by target kind
extern const char* const LinkTargetScopes[2];
extern const char* const SpellingMenuItems[4];
extern const char* const ScriptPositionNames[3];      // normal, subscript, superscript
extern const char* const AllNoneNames[2];
extern const char* const ObjectUseNames[17];          // by kind of use

// "3.0" until the authoring program puts its own version there at start-up.
extern QString ProgramVersionText;
