// The paragraphs of a text box, kept in blocks: after any run of insertions,
// erasures, replacements, new places and shifts, every paragraph stands where
// a plain list of places that takes the same changes one by one puts it (tops
// and bottoms held within the bound of laid-out text); and the views that
// paints placed are parked when, and only when, their paragraph moves.

#include "document/document_object.h"
#include "editor/paragraph_list.h"
#include "editor_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Place {
  std::int64_t top = 0;
  std::int64_t bottom = 0;
};

std::int32_t held(std::int64_t place, int above) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(place, -LargestTextTop - above, LargestTextTop));
}

std::unique_ptr<TAEHparag> placed(ParagraphBox* box, std::int32_t top, std::int32_t bottom) {
  auto p = std::make_unique<TAEHparag>(box);
  p->SetTop(top);
  p->SetBottom(bottom);
  return p;
}

TEST(ParagraphList, EveryParagraphStandsWhereTheSameChangesOneByOnePutIt) {
  std::mt19937 random(28);
  auto below = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  ParagraphList list;
  std::vector<Place> model;
  auto fresh = [&] {
    const int top = between(-1000, 1'000'000);
    return Place{top, top + between(0, 60)};
  };

  // A page loaded paragraph by paragraph, then changed at random.
  for (int i = 0; i < 1000; ++i) {
    const Place place{15 * i, 15 * i + 14};
    list.push_back(placed(nullptr, static_cast<std::int32_t>(place.top), static_cast<std::int32_t>(place.bottom)));
    model.push_back(place);
  }
  const int runs[] = {1, 2, 5, 64, 65, 200, 700};
  for (int step = 0; step < 3000; ++step) {
    const int kind = between(0, 9);
    if (kind <= 1) {
      // Paragraphs come in, a few or a run of them, anywhere.
      const int count = runs[below(std::size(runs))];
      const std::size_t at = below(model.size() + 1);
      std::vector<std::unique_ptr<TAEHparag>> incoming;
      std::vector<Place> places;
      for (int i = 0; i < count; ++i) {
        places.push_back(fresh());
        incoming.push_back(placed(nullptr, static_cast<std::int32_t>(places.back().top),
                                  static_cast<std::int32_t>(places.back().bottom)));
      }
      if (count == 1)
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(incoming.front()));
      else
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(incoming.begin()),
                    std::make_move_iterator(incoming.end()));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), places.begin(), places.end());
    } else if (kind <= 3 && model.size() > 1) {
      // A few or many go, one by one as deleting paragraphs does, or at once.
      const std::size_t from = below(model.size());
      const std::size_t to = std::min(model.size(), from + static_cast<std::size_t>(runs[below(std::size(runs))]));
      if (kind == 2) {
        for (std::size_t i = to; i-- > from;) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to));
      }
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(from), model.begin() + static_cast<std::ptrdiff_t>(to));
    } else if (kind == 4 && !model.empty()) {
      const std::size_t at = below(model.size());
      model[at] = fresh();
      list.Replace(at, placed(nullptr, static_cast<std::int32_t>(model[at].top), static_cast<std::int32_t>(model[at].bottom)));
    } else if (kind == 5 && !model.empty()) {
      // Laid out again where it stands.
      const std::size_t at = below(model.size());
      const Place place = fresh();
      list[at]->SetTop(static_cast<std::int32_t>(place.top));
      list[at]->SetBottom(static_cast<std::int32_t>(place.bottom));
      model[at] = place;
    } else {
      // Moves from anywhere, mostly near the last one, now and then far
      // enough to pass the bound.
      const int first = step % 3 == 0 ? static_cast<int>(below(model.size() + 1)) : static_cast<int>(model.size() / 3);
      const int dy = step % 97 == 0 ? between(-300'000'000, 300'000'000) : between(-40, 40);
      list.ShiftFrom(first, dy);
      for (std::size_t i = static_cast<std::size_t>(first); i < model.size(); ++i) {
        model[i].top += dy;
        model[i].bottom += dy;
      }
    }
    ASSERT_EQ(list.size(), model.size()) << step;
    for (std::size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(list[i]->Top(), held(model[i].top, 0)) << "step " << step << ", paragraph " << i;
      ASSERT_EQ(list[i]->Bottom(), held(model[i].bottom, 1)) << "step " << step << ", paragraph " << i;
    }
  }
}

TEST(ParagraphList, AMoveParksTheViewsPaintsPlacedInTheParagraphsItMoves) {
  fakes::ParagraphHost box;
  TAEHoggetto object;  // each paragraph holds it: a park is counted per paragraph
  ParagraphList list;
  for (int i = 0; i < 1000; ++i) {
    list.push_back(placed(&box, 15 * i, 15 * i + 14));
    list.back()->EditObjects().push_back(&object);
  }
  // Placed: one before the move, one in its block after it, one far below.
  for (int i : {5, 10, 900}) list[static_cast<std::size_t>(i)]->NoteViewPlaced();
  list.ShiftFrom(8, 15);
  EXPECT_EQ(box.parked, 2);
  // Parked already: a further move parks nothing until a paint places them.
  list.ShiftFrom(8, 15);
  EXPECT_EQ(box.parked, 2);
  list[900]->NoteViewPlaced();
  list.ShiftFrom(950, -15);
  EXPECT_EQ(box.parked, 2);
  // A paragraph that leaves takes its placed view with it; one that comes in
  // placed is parked by the next move past it.
  list[700]->NoteViewPlaced();
  list.erase(list.begin() + 700);
  auto incoming = placed(&box, 0, 14);
  incoming->EditObjects().push_back(&object);
  incoming->NoteViewPlaced();
  list.insert(list.begin() + 600, std::move(incoming));
  list.ShiftFrom(300, 15);
  EXPECT_EQ(box.parked, 4);  // paragraphs 600 and 900
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->ClearObjects();  // the object is the test's
}

} // namespace
