/*
 * Converts the window record of a link between its stored bytes and its fields, and writes the
 * fields as script text. Bytes are joined and split one at a time, so the machine's byte order and
 * struct padding play no part. Read keeps the two reserved bytes as found, and Write puts 0 in
 * them.
 */
#include "converters/window_features.h"

#include <algorithm>

std::optional<TWindowFeatures> TWindowFeatures::Read(const QByteArray& bytes) {
  if (bytes.size() < Size) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  // The cast restores the sign: bytes E0 B1 join to 45536, which becomes -20000, the mark for not
  // given.
  auto i16 = [p](int at) { return static_cast<std::int16_t>(p[at] | (p[at + 1] << 8)); };
  TWindowFeatures f;
  f.Left = i16(0);
  f.Top = i16(2);
  f.Width = i16(4);
  f.Height = i16(6);
  f.ScreenX = i16(8);
  f.ScreenY = i16(10);
  for (std::size_t k = 0; k < f.Flags.size(); ++k) f.Flags[k] = p[12 + k];
  return f;
}

std::int16_t TWindowFeatures::Clamp16(int value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

QByteArray TWindowFeatures::Write() const {
  QByteArray out(Size, '\0');
  auto put = [&out](int at, std::int16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put(0, Left);
  put(2, Top);
  put(4, Width);
  put(6, Height);
  put(8, ScreenX);
  put(10, ScreenY);
  for (std::size_t k = 0; k < Flags.size(); ++k) out[static_cast<int>(12 + k)] = static_cast<char>(Flags[k]);
  out[12] = 0;
  out[14] = 0;
  return out;
}

std::string WindowFeaturesText(const TWindowFeatures& f) {
  std::string out;
  auto item = [&out](const char* name, long value) {
    if (!out.empty()) out += ',';
    out += name;
    out += '=';
    out += std::to_string(value);
  };
  // Flags pass through bool, so a stored 255 prints as 1.
  item("dependent", f.Dependent());
  item("fullscreen", f.FullScreen());
  item("location", f.Location());
  item("menubar", f.MenuBar());
  item("resizable", f.Resizable());
  item("scrollbars", f.ScrollBars());
  item("status", f.StatusBar());
  item("toolbar", f.Toolbar());
  // One field decides for its pair: a width of -20000 drops the height too. A default record ends
  // in "height=300,width=400", with no position items.
  const bool size = f.Width != TWindowFeatures::NotGiven;
  const bool screen = f.ScreenX != TWindowFeatures::NotGiven;
  const bool position = f.Left != TWindowFeatures::NotGiven;
  if (size) item("height", f.Height);
  if (size) item("width", f.Width);
  if (screen) item("screenX", f.ScreenX);
  if (position) item("left", f.Left);
  if (screen) item("screenY", f.ScreenY);
  if (position) item("top", f.Top);
  return out;
}
