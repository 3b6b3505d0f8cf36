// Shows pages of a document through a read-only frame set offscreen, as the
// reader would show them, and saves each as a PNG picture: a look at layout
// and painting without starting a program.
//
//   render_page FILE.aeh [PAGE | all] OUT.png [WIDTHxHEIGHT]
//
// PAGE is a page index; without it the document's start page is shown. With
// "all" every page is shown (none for a document without pages) and OUT.png
// names the pictures OUT_<index>.png.
// Message boxes the document raises are printed and answered with the
// choice that changes nothing. The exit status is 0 when every picture was
// written.

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/frames/frame_set.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <vector>

namespace {

QTextStream& err() {
  static QTextStream stream(stderr);
  return stream;
}

int usage() {
  err() << "usage: render-page FILE.aeh [PAGE | all] OUT.png [WIDTHxHEIGHT]\n";
  err().flush();
  return 2;
}

// Lets every queued event (deferred layout, posted messages) run.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool render(TInsiemeCornici& frames, int page, const QString& out) {
  frames.SetMainPageNumber(page);
  settle();
  if (frames.MainPageNumber() != page) {
    err() << "page " << page << " cannot be shown\n";
    return false;
  }
  QImage picture(frames.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    frames.render(&painter);
  }
  if (!picture.save(out, "PNG")) {
    err() << "cannot write " << out << "\n";
    return false;
  }
  err() << out << "\n";
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  QSize size(1024, 768);
  if (!args.isEmpty()) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args.last());
    if (m.hasMatch()) {
      size = QSize(std::clamp(m.captured(1).toInt(), 16, 8192), std::clamp(m.captured(2).toInt(), 16, 8192));
      args.removeLast();
    }
  }
  if (args.size() != 2 && args.size() != 3) return usage();
  const QString file = args.front();
  const QString out = args.back();
  const QString which = args.size() == 3 ? args[1] : QString();

  platform::setMessageResponder([](const platform::MessageBoxRequest& request) {
    err() << "message: " << request.text << "\n";
    return platform::cautiousAnswer(request.buttons);
  });

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  InstallEditorViewFactories(doc);
  if (!aeh::LoadFromFile(doc, file)) {
    err() << "cannot read " << file << "\n";
    return 1;
  }

  std::vector<int> pages;
  if (which.isEmpty()) {
    pages.push_back(aeh::StartPageIndex(doc));
  } else if (which.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0) {
    // A deleted page's slot shows nothing.
    for (int i = 0; i < aeh::KindCount(doc, 0); ++i)
      if (const TAEHoggetto* page = aeh::ObjectAt(doc, 0, i); page && !page->IsDeleted()) pages.push_back(i);
  } else {
    bool ok = false;
    const int page = which.toInt(&ok);
    if (!ok || page < 0 || page >= aeh::KindCount(doc, 0) || !aeh::ObjectAt(doc, 0, page)) {
      err() << "no page " << which << " in " << file << "\n";
      return 1;
    }
    pages.push_back(page);
  }
  if (pages.empty()) {
    // A document without pages has nothing to show.
    err() << file << " has no page\n";
    err().flush();
    return 0;
  }

  TInsiemeCornici frames;
  frames.SetReadOnly(true);
  frames.resize(size);
  frames.SetLinkedAEHset(&doc);
  frames.show();

  bool all = true;
  const bool many = which.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0;
  const QFileInfo outInfo(out);
  for (int page : pages) {
    const QString name = many ? outInfo.path() + QLatin1Char('/') + outInfo.completeBaseName() + QLatin1Char('_') +
                                    QString::number(page) + QStringLiteral(".png")
                              : out;
    all = render(frames, page, name) && all;
  }
  frames.SetLinkedAEHset(nullptr);
  err().flush();
  return all ? 0 : 1;
}
