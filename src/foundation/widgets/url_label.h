#pragma once
// A label that opens its caption as a web or mail address when clicked
// (TURLLabel): blue and underlined, red while pressed, with the hand cursor.

#include "foundation/url_address.h"
#include "foundation/widgets/align_layout.h"

#include <QLabel>

#include <cstdint>

class TURLLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TURLLabel(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  THTTPorMAIL HTTPorMail() const { return httpOrMail_; }
  void SetHTTPorMail(THTTPorMAIL kind);
  // The link colour; a change also becomes the font colour.
  std::uint32_t URLColStd() const { return colStd_; }
  void SetURLColStd(std::uint32_t color);
  // The colour while the left button is held on the label.
  std::uint32_t URLColPre() const { return colPre_; }
  void SetURLColPre(std::uint32_t color);
  // The colour the caption is drawn in now.
  QColor FontColor() const;

  TNotifyEvent OnClick;

  // The address a click opens (URLLabelAddress of the caption).
  QString Address() const { return URLLabelAddress(text(), httpOrMail_); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setFontColor(std::uint32_t color);

  THTTPorMAIL httpOrMail_ = hmHTTP;
  std::uint32_t colStd_;
  std::uint32_t colPre_;
  bool pressed_ = false;
};
