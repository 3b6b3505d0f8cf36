// The undo list: depth, pushes and the redo list, undoing newest first, the
// drop-down list's choice, the index chains that find a step's control, and
// the step of a picture replaced as a whole.

#include "document/document_access.h"
#include "document/picture.h"
#include "document/undo_list.h"
#include "document_fakes.h"
#include "picture_fixtures.h"
#include "platform/message_box.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

namespace {

// A step that says when it is restored and freed.
class NoteStep : public TAEHbackup {
 public:
  NoteStep(TAEHset& doc, std::string name, std::vector<std::string>& restored, std::vector<std::string>& freed,
           QObject* result = nullptr)
      : TAEHbackup(&doc, 0, QString::fromStdString(name)),
        name_(std::move(name)),
        restored_(restored),
        freed_(freed),
        result_(result) {}
  ~NoteStep() override { freed_.push_back(name_); }
  QObject* Restore() override {
    restored_.push_back(name_);
    return result_;
  }

 private:
  std::string name_;
  std::vector<std::string>& restored_;
  std::vector<std::string>& freed_;
  QObject* result_;
};

class UndoListTest : public ::testing::Test {
 protected:
  void push(const std::string& name, QObject* result = nullptr) {
    TAEHbackup::Push(std::make_unique<NoteStep>(doc, name, restored, freed, result));
  }
  QStringList captions() { return aeh::UndoList(doc).UndoCaptions(); }

  testing_support::MessageScript script;
  // Before the document, whose list frees the steps that note into them.
  std::vector<std::string> restored, freed;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
};

QStringList names(int from, int to) {
  QStringList list;
  for (int i = from; i <= to; ++i) list << QString::number(i);
  return list;
}

TEST_F(UndoListTest, HoldsDepthPlusOneBetweenPushesAndSetDepthTrims) {
  TAEHundoList& list = aeh::UndoList(doc);
  ASSERT_EQ(aeh::UndoDeep(doc), 20);
  aeh::SetUndoDeep(doc, 10);
  for (int i = 1; i <= 11; ++i) push(std::to_string(i));
  EXPECT_EQ(captions(), names(1, 11));  // the eleventh push keeps 11
  push("12");
  EXPECT_EQ(captions(), names(2, 12));  // the twelfth drops the oldest
  EXPECT_EQ(freed, std::vector<std::string>{"1"});

  list.SetDepth(1);  // below 2: ignored
  EXPECT_EQ(list.Depth(), 10);
  EXPECT_EQ(list.UndoCount(), 11);
  list.SetDepth(5);
  EXPECT_EQ(captions(), names(8, 12));
  EXPECT_EQ(freed.size(), 7u);
}

TEST_F(UndoListTest, UndoesNewestFirstAndAPushEmptiesTheRedoList) {
  TAEHundoList& list = aeh::UndoList(doc);
  EXPECT_FALSE(list.CanUndo());
  EXPECT_EQ(list.UndoLast(), nullptr);
  QObject focus;
  push("a");
  push("b", &focus);
  EXPECT_TRUE(list.CanUndo());
  EXPECT_EQ(list.Undo(), &focus);
  EXPECT_EQ(restored, std::vector<std::string>{"b"});
  EXPECT_EQ(freed, std::vector<std::string>{"b"});  // restored, then freed
  EXPECT_EQ(captions(), QStringList{"a"});

  list.PushRedo("r", std::make_unique<NoteStep>(doc, "r", restored, freed));
  EXPECT_TRUE(list.CanRedo());
  list.RedoLast();  // does nothing
  EXPECT_TRUE(list.CanRedo());
  push("c");
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(freed.back(), "r");

  // A clear of the document empties both lists.
  list.PushRedo("s", std::make_unique<NoteStep>(doc, "s", restored, freed));
  aeh::Clear(doc);
  EXPECT_FALSE(list.CanUndo());
  EXPECT_FALSE(list.CanRedo());
}

TEST_F(UndoListTest, ThePickListUndoesTheStepsChosenNewestFirst) {
  TAEHundoList& list = aeh::UndoList(doc);
  QObject control;
  for (const char* name : {"1", "2", "3", "4"}) push(name);
  QStringList shown;
  bool busyWhileShown = false;
  list.PickList = [&](QObject* under, const QStringList& captions) {
    EXPECT_EQ(under, &control);
    shown = captions;
    busyWhileShown = list.Busy;
    return 3;
  };
  list.ShowPickList(0, &control);
  EXPECT_EQ(shown, (QStringList{"4", "3", "2", "1"}));
  EXPECT_TRUE(busyWhileShown);
  EXPECT_FALSE(list.Busy);
  EXPECT_EQ(restored, (std::vector<std::string>{"4", "3", "2"}));
  EXPECT_EQ(captions(), QStringList{"1"});

  // No control, or no step: nothing is shown.
  shown.clear();
  EXPECT_EQ(list.ShowPickList(0, nullptr), nullptr);
  EXPECT_EQ(list.ShowPickList(1, &control), nullptr);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_FALSE(list.Busy);
}

// --- chains --------------------------------------------------------------------------------

// Stand-ins for a frame set, a page view and a control on it, parents of one
// another as on screen.
using ChainFrameSet = fakes::DocFrameSet;
using ChainPage = fakes::ChainLink;
using ChainControl = fakes::ChainLink;

class ControlStep : public TAEHbackup {
 public:
  explicit ControlStep(QObject* control) : TAEHbackup(control, 0, QStringLiteral("passo")) {}
  QObject* Restore() override { return FindControl(); }
};

TEST_F(UndoListTest, AStepFindsItsControlThroughTheIndexChain) {
  auto other = std::make_unique<ChainFrameSet>(&doc);  // registry index 0
  auto frameSet = std::make_unique<ChainFrameSet>(&doc);  // 1
  auto* emptyPage = new ChainPage(frameSet.get());
  (void)emptyPage;
  auto* page = new ChainPage(frameSet.get());
  new ChainControl(page);
  auto* control = new ChainControl(page);

  auto* step = TAEHbackup::Push(std::make_unique<ControlStep>(control));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Chain, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(step->Document, &doc);
  EXPECT_TRUE(page->modified);
  EXPECT_EQ(step->FindControl(), control);

  // A frame set that left does not move the others: indexes are never reused.
  other.reset();
  EXPECT_EQ(aeh::UndoList(doc).Undo(), control);

  // A control with no frame set above it gives no step.
  QObject alone;
  EXPECT_EQ(TAEHbackup::Push(std::make_unique<ControlStep>(&alone)), nullptr);
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
}

TEST_F(UndoListTest, ABrokenChainSaysWhichLinkIsMissingAndFindsNothing) {
  auto frameSet = std::make_unique<ChainFrameSet>(&doc);
  auto* page = new ChainPage(frameSet.get());
  auto* control = new ChainControl(page);
  auto* lost = TAEHbackup::Push(std::make_unique<ControlStep>(control));
  ASSERT_NE(lost, nullptr);

  // The page view is gone from the frame set's registry.
  frameSet->entries[0] = nullptr;
  EXPECT_EQ(lost->FindControl(), nullptr);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Error in undo list chain!"));

  // The frame set itself is freed.
  frameSet.reset();
  script.clear();
  EXPECT_EQ(aeh::UndoList(doc).Undo(), nullptr);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Errore nella catena undo list!"));
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);
}

// --- a picture replaced as a whole ---------------------------------------------------------------

TEST_F(UndoListTest, UndoingAPictureChangeRestoresTheLiveObjectInPlace) {
  ChainFrameSet frameSet(&doc);
  TAEHoggetto* picture = fixtures::pictureObject(doc, "vecchia.gif", fixtures::gifBytes(2, 2, Qt::red));
  picture->SetName("vecchia");
  ASSERT_NE(picture->GetPicture(), nullptr);

  auto source = std::make_unique<TAEHoggetto>();
  source->SetKind(TOggettiHel::immagine);
  source->SetDocument(&doc);
  source->Clear();
  source->InitDefaults();
  source->SetName("nuova");
  source->SetFileName("nuova.gif");
  source->SetContent(fixtures::gifBytes(3, 3, Qt::green));
  ASSERT_TRUE(picture->ReplaceContent(std::move(source)));
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{"Modifica immagine vecchia"});
  EXPECT_EQ(picture->GetPicture()->width(), 3);

  // Views and the cache may point at the object: it is the same object
  // afterwards, holding what it held before.
  EXPECT_EQ(aeh::UndoList(doc).Undo(), NoFocusControl());
  EXPECT_EQ(aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::immagine), picture->Index()), picture);
  EXPECT_EQ(picture->GetName(), "vecchia");
  ASSERT_NE(picture->GetPicture(), nullptr);
  EXPECT_EQ(picture->GetPicture()->width(), 2);
  EXPECT_EQ(frameSet.reformats, 1);
}

} // namespace
