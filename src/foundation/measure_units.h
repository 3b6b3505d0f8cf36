#pragma once
// Lengths in the units of the rulers, the paragraph dialogs and the web export.
// Pixels are the stored lengths of the system: 96 per inch, whatever the screen.

enum TUnitOfMeasure : int {
  umCentimetres = 0,
  umMillimeters = 1,
  umInches = 2,
  umPoints = 3,
  umPica = 4,  // 6 points, so 12 to the inch
  umPixel = 5,
};

constexpr float ScreenPixelsPerInch = 96.0f;

float ConvertMeasure(int fromUnit, int toUnit, float value);
