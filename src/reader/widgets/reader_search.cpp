#include "reader/widgets/reader_search.h"

#include "dialogs/links/widgets/search_window.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "reader/widgets/reader_page_commands.h"
#include "reader/widgets/reader_services.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

const QString FindInPageCaption = QStringLiteral("&Continua nella pagina  F3");

} // namespace

ReaderSearch::ReaderSearch(TAEHset& document, TInsiemeCornici& editor, ReaderSearchWindow window,
                           ReaderServices& services)
    : document_(document), editor_(editor), window_(window), services_(services) {}

// The search window calls back here: it goes first.
ReaderSearch::~ReaderSearch() { Close(); }

TFcerca* ReaderSearch::Made() const { return fcerca_; }

TFcerca* ReaderSearch::Window() {
  if (fcerca_) return fcerca_;
  SearchWindowHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.ShowStatus = [bar = window_.StatusBar](const QString& text) {
    if (text.isEmpty()) bar->clearMessage();
    else bar->showMessage(text);
  };
  host.FontCharset = [this] { return aeh::GetFontCharSet(document_); };
  // A term the frames view does not show: the page alone, in one frame.
  host.ShowFramesView = [this] { services_.Pages->ShowFrames(false); };
  fcerca_ = new TFcerca(std::move(host), window_.Parent);
  // Keywords are the author's: the reader renames none.
  fcerca_->AEHListViewKW->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return fcerca_;
}

void ReaderSearch::KeywordSearch(bool fromMenu) {
  TFcerca* window = Window();
  const bool keywords = aeh::KindCount(document_, static_cast<int>(TOggettiHel::keyword)) > 0;
  window->ShowOnTab(keywords || fromMenu ? window->TSkey : window->TSparola);
}

void ReaderSearch::Search() {
  TFcerca* window = Window();
  window->ShowOnTab(window->TSparola);
}

void ReaderSearch::RepeatInPage() {
  if (!fcerca_) {
    Search();
    return;
  }
  if (fcerca_->PageControl1->currentWidget() != fcerca_->TSsost) fcerca_->BCNellaPaginaClick();
}

void ReaderSearch::RepeatInHypertext() {
  if (!fcerca_) {
    Search();
    return;
  }
  if (fcerca_->PageControl1->currentWidget() != fcerca_->TSsost) {
    fcerca_->BContinuaNellIpertestoClick();
  } else {
    fcerca_->PageControl1->setCurrentWidget(fcerca_->TSparola);
    fcerca_->show();
  }
}

bool ReaderSearch::QuickSearchKeyPress(QLineEdit& box, int key) {
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) || box.text().isEmpty()) return false;
  TFcerca* window = Window();
  window->Edit2->setEditText(box.text());
  bool swallowed = false;
  window->BCNellaPaginaClick();
  if (window->BCNellaPagina->text() != FindInPageCaption) {
    // Nothing more in the page: on through the hypertext.
    window->BContinuaNellIpertestoClick();
    swallowed = window_.StatusBar->currentMessage() != QLatin1String("Ricerca nell'ipertesto terminata");
  } else {
    swallowed = true;
  }
  // The page shown gives its box the focus only once the messages pending
  // now are handled: those attempts are made here, so that the box keeps
  // the focus and the next Enter finds the next occurrence.
  editor_.SettleRefocus();
  box.setFocus();
  return swallowed;
}

void ReaderSearch::ResetPageSearch() {
  if (fcerca_) fcerca_->ResetPageSearch();
}

void ReaderSearch::ResetKeywordLists() {
  if (fcerca_) fcerca_->ResetKeywordLists();
}

void ReaderSearch::Close() { delete fcerca_.data(); }
