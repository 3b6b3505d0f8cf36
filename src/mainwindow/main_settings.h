#pragma once
// The main window's settings in the option store, each read with its default
// and bounds: a value the program cannot read takes the default.

#include <QString>
#include <cstdint>

struct MainSettings {
  int FormLimit = 3;        // "FormLim", at least 3
  int MaxCacheImg = 20;     // "maxCacheImg"
  int UndoDeep = 20;        // "undoDeep"
  bool SaveReminder = false;  // "PromemSave" = "1"
  int SaveMinutes = 5;      // "TimeSave", at least 1
  bool Backups = true;      // "Bak" unless "0"
  bool AutoEngQuote = false;  // "Virgolette" = "1"
  bool NotSaveTool = true;  // toolbar layout restored only when "NotSaveTool" is "0"
  int RemarksWidth = 200;   // "WRemark"
  int TreeWidth = 200;      // "WTree"
  // The speller (subkey "orto"): "lang" (default 1040), background spelling
  // unless "auto" is "0", the document's language taken at load unless
  // "matchfilelang" is "0", the progress window by "progr".
  int SpellLanguage = 1040;
  bool AutoSpell = true;
  bool MatchFileLanguage = true;
  int SpellProgress = -1;  // 1 shown, 0 hidden, -1 as it is
  // The file lists' switches, set once when the window is made:
  // "FolderMonitor" (0 when missing), "SuppressDrive" (1 when missing).
  int FolderMonitor = 0;
  bool SuppressDrive = true;
};

// The spell checker's option bits with the values of the subkey "orto"
// applied: "userDic" 1, "caps" 2, "roman" 8, "start" 16, "repeat" 64,
// "point" 256, "rate" 1024; "1" sets a bit, "0" clears it, anything else
// leaves it.
std::uint16_t spellOptionsFromSettings(std::uint16_t options);

// A whole number read from the store; fallback when empty or not a number.
int readIntOption(const QString& name, int fallback);

// Reads every setting above. screenWidth bounds the panel widths (a width is
// used only when greater than 10 and less than the screen width minus 100).
MainSettings readMainSettings(int screenWidth);

// The save reminder's interval in milliseconds.
inline int saveReminderInterval(const MainSettings& settings) { return settings.SaveMinutes * 60000; }

// Writes the default server-extension and FTP configurations when their
// "numConfTot" is empty, and the speller language "1040" when empty.
void writeDefaultConfigurations();
