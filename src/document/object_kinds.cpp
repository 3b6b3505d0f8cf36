#include "document/object_kinds.h"

namespace {

constexpr KindInfo Kinds[KindCountAll] = {
    /* 0 testoHtml      */ {292, DeletedTest::SubtypeIs, 3, 0, 5, 71},
    /* 1 internetLink   */ {133, DeletedTest::SubtypeIs, 5, 4, 5, 127},
    /* 2 zipLink        */ {93, DeletedTest::Never, 0, -1, 5, 78},
    /* 3 genLink        */ {93, DeletedTest::SubtypeIs, 5, 4, 5, 78},
    /* 4 keyword        */ {80, DeletedTest::NameIsDash, 0, -1, 0, 79},
    /* 5 immagine       */ {667, DeletedTest::SubtypeIs, 3, 0, 5, 71},
    /* 6 mappaClic      */ {667, DeletedTest::Never, 0, -1, -1, 0},
    /* 7 programma      */ {465, DeletedTest::SubtypeIs, 1, -1, 5, 75},
    /* 8 tabellaHtml    */ {220, DeletedTest::SubtypeIs, 0, 2, -1, 0},
    /* 9 mappaFrame     */ {112, DeletedTest::SubtypeIs, 1, 2, 5, 79},
    /* 10 speclink      */ {47, DeletedTest::SubtypeIs, 0, 1, -1, 0},
    /* 11 shortObj      */ {28, DeletedTest::SubtypeIs, 0, 1, -1, 0},
    /* 12 custom        */ {80, DeletedTest::SubtypeIs, 0, 1, 17, 40},
    /* 13 dbloc         */ {67, DeletedTest::SubtypeIs, 0, 7, 17, 15},
    /* 14 spazio4       */ {0, DeletedTest::Never, 0, -1, -1, 0},
    /* 15 spazio5       */ {0, DeletedTest::Never, 0, -1, -1, 0},
    /* 16 immagineNew   */ {553, DeletedTest::SubtypeIs, 0, 1, 28, 32},
    /* 17 stileParagrafo*/ {103, DeletedTest::SubtypeIs, 0, 1, 5, 32},
    /* 18 fontFace      */ {38, DeletedTest::SubtypeIs, 0, 1, 5, 32},
    /* 19 formato       */ {75, DeletedTest::SubtypeIs, 0, 1, -1, 0},
    /* 20 inputStat     */ {192, DeletedTest::SubtypeIs, 0, 1, 17, 79},
    /* 21 inputDin      */ {460, DeletedTest::SubtypeIs, 0, 1, 17, 79},
    /* 22 bottoneCGI    */ {203, DeletedTest::SubtypeIs, 0, 1, 17, 79},
    /* 23 inizioForm    */ {364, DeletedTest::SubtypeIs, 0, 1, 17, 255},
    /* 24 multiMedia    */ {46, DeletedTest::SubtypeIs, 0, 1, -1, 0},
    /* 25 none          */ {0, DeletedTest::Never, 0, -1, -1, 0},
    /* 26 testoHtmlRtf  */ {0, DeletedTest::Never, 0, -1, -1, 0},
};

} // namespace

const KindInfo& KindInfoOf(int kind) {
  if (kind < 0 || kind >= KindCountAll) return Kinds[KindOrdinal(TOggettiHel::none)];
  return Kinds[kind];
}

int RecordSizeOfKind(int kind) { return KindInfoOf(kind).recordSize; }
