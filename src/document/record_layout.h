#pragma once
// Where things live in the fixed records of document objects and in the document
// header. Every offset the model reads or writes is named here, so that the byte
// layout is stated once; what each kind keeps where (its blocks, stamp, file
// name and reference fields) is the table of object_kinds.cpp.
//
// Records are 668 bytes in memory; only the first RecordSizeOfKind() bytes are
// saved. Numbers are little-endian; a "string[k]" is a length byte followed by
// k bytes of characters (bytes past the length are kept as they are).

#include "document/object_kinds.h"

namespace rec {

constexpr int Subtype = 4;          // every kind but keyword
constexpr int ContentPos = 0;       // kinds with a content block
constexpr int Name = 5;             // most kinds

namespace page {
constexpr int Title = 5;            // string[71]
constexpr int BrowseGroup = 77;     // int16
constexpr int BrowsePosition = 79;  // int16; negative: not in a browse sequence
constexpr int FrameMap = 81;        // mappaFrame index
constexpr int BackgroundPicture = 85;
constexpr int TextColor = 89;
constexpr int LinkColor = 93;
constexpr int VisitedColor = 97;
constexpr int BackgroundColor = 101;
constexpr int Keywords = 105;       // 20 int32 keyword indexes
constexpr int KeywordCount = 20;
constexpr int ContentSize = 185;
constexpr int Flag189 = 189;
constexpr int Language = 191;       // int16
constexpr int Password = 194;
constexpr int Format = 195;         // markup format: 1 old, 2 current
constexpr int Stamp = 196;
constexpr int Byte200 = 200;
constexpr int HelpContext = 200;    // string[20]: the WinHelp context of an imported topic
constexpr int SlideDelay = 221;     // int16 seconds
constexpr int NextSlide = 227;
constexpr int HeaderPage = 231;
constexpr int FooterPage = 235;
constexpr int AttrPos = 239;
constexpr int AttrSize = 243;
constexpr int HtmlName = 247;       // string[40]: the page's own file name in an HTML export
constexpr int HtmlNameCapacity = 40;
constexpr int BackgroundMode = 288;
} // namespace page

namespace file {                    // zipLink, genLink
constexpr int NameCapacity = 78;
constexpr int RunAtOnce = 84;       // genLink: 1 runs the file without asking, 0 follows its extension
constexpr int DataSize = 85;
constexpr int Stamp = 89;
} // namespace file

namespace picture {                 // immagine, mappaClic
constexpr int Stamp = 77;
constexpr int Width = 85;           // int16
constexpr int Height = 87;          // int16
constexpr int Placement = 89;       // placement code an instance starts with
constexpr int FileName = 94;        // string[75]
constexpr int FileNameCapacity = 75;
constexpr int Transparent = 170;    // int32: -1 transparent, -2 opaque
constexpr int DataSize = 174;
constexpr int Zones = 182;          // 30 zones of 16 bytes, to 661
constexpr int ZoneBytes = 480;
constexpr int OldIndex = 662;       // index of the clickable picture it replaced
constexpr int Byte666 = 666;
} // namespace picture

namespace program {
constexpr int FileName = 81;        // string[127]
constexpr int FileNameCapacity = 127;
} // namespace program

namespace table {
constexpr int Flags5 = 5;           // 50 bytes
constexpr int Byte55 = 55;
constexpr int Int16_56 = 56;
constexpr int AttrPos = 58;
constexpr int AttrSize = 62;
constexpr int ContentPresent = 81;  // int32: 0 = no content
constexpr int ContentSize = 85;     // int16
constexpr int Bytes88 = 88;         // 9 bytes
constexpr int Rows = 93;
constexpr int Columns = 94;
constexpr int Align = 95;
constexpr int Bytes97 = 97;         // 100 bytes
constexpr int Int197 = 197;
constexpr int Int201 = 201;
constexpr int Int16_205 = 205;
constexpr int Picture = 207;        // kind byte 3 + immagine index
constexpr int Color211 = 211;
constexpr int Color215 = 215;
constexpr int Byte219 = 219;
// The same bytes by what they hold: the columns' kinds (0 percent, 1 pixels,
// 2 star) from 5 and their widths (int16) from 97; the width in pixels, or
// in percent when PercentFlag is set; the cell margin, spacing and border
// (bytes); the table's background (a colour, or a picture flag plus the
// picture's index); the new table's background layout; the version of the
// cell backgrounds' block (2).
constexpr int MaxColumns = 50;
constexpr int ColumnKinds = Flags5;
constexpr int ColumnWidths = Bytes97;
constexpr int PercentFlag = Byte55;
constexpr int PixelWidth = Int16_56;
constexpr int LayoutIndex = 66;
constexpr int Percent = Bytes88 + 1;
constexpr int CellMargin = Bytes88 + 2;
constexpr int Spacing = Bytes88 + 3;
constexpr int BorderWidth = Bytes88 + 4;
constexpr int Background = Picture;
constexpr int BackgroundVersion = Byte219;
} // namespace table

namespace framemap {
constexpr int ContentSize = 85;
constexpr int FrameRecordSize = 89;
constexpr int FramesetSize = 97;
constexpr int FramesetPos = 101;
} // namespace framemap

namespace speclink {
constexpr int ContentSize = 5;
constexpr int Anchor = 9;
constexpr int Target = 13;          // page reference (a page link)
constexpr int WindowTarget = 17;
constexpr int Mode = 18;
constexpr int WindowName = 19;      // string[27]: what the saved record holds
constexpr int WindowNameCapacity = 27;
constexpr int AttrPos = 39;
constexpr int AttrSize = 43;
// The subtype (record byte 4) and the target mode (Mode): link_kinds.h.
} // namespace speclink

namespace shortobj {
constexpr int Number = 5;           // number or referenced object
constexpr int ContentSize = 13;
constexpr int InHtml = 17;          // remark (subtype 10): 1 = written into the exported HTML
constexpr int AttrPos = 20;
constexpr int AttrSize = 24;
constexpr int AnchorSubtype = 14;   // the subtype of an anchor; its number at Number
} // namespace shortobj

namespace custom {
constexpr int Type = 4;             // the prototype's type + 1; 0 marks a deleted slot
constexpr int ContentSize = 13;     // int32: 4 x the number of files it uses
constexpr int QuickAccess = 59;     // 1: listed in the quick-access menu
constexpr int AttrPos = 72;
constexpr int AttrSize = 76;
} // namespace custom

namespace dbloc {
constexpr int ContentSize = 13;
constexpr int AttrPos = 38;
constexpr int AttrSize = 42;
constexpr int Role = 46;            // 1: the document settings object
constexpr int Picture = 47;
constexpr int Refs = 51;            // four references: 51, 55, 59, 63
constexpr int RefCount = 4;
} // namespace dbloc

namespace instance {                // immagineNew
constexpr int Picture = 0;
constexpr int Picture5 = 5;
constexpr int Rollover = 9;
constexpr int Placement = 13;
constexpr int Byte14 = 14;
constexpr int Width15 = 15;
constexpr int Height17 = 17;
constexpr int Width19 = 19;
constexpr int Height21 = 21;
constexpr int Byte23 = 23;
constexpr int Color24 = 24;         // int32
constexpr int Name = 28;            // string[32]
constexpr int AttrPos = 61;
constexpr int AttrSize = 65;
constexpr int FloatingLink = 69;
constexpr int Zones = 73;           // 30 zones of 16 bytes, to 552; each starts with its link
constexpr int ZoneCount = 30;
constexpr int ZoneStride = 16;
constexpr int FloatBlock = 556;     // 20 bytes, in memory only:
constexpr int TopPercent = 556;     //   byte: Top is a percentage of the page's client height
constexpr int LeftPercent = 557;    //   byte: Left is a percentage of the page's client width
constexpr int Top = 560;            //   int32, pixels or percent
constexpr int Left = 564;           //   int32, pixels or percent
} // namespace instance

namespace style {                   // stileParagrafo
constexpr int FontName = 39;        // string[32]
constexpr int FontNameCapacity = 32;
// Styles are equal when their stored attribute bytes, 72 to 102, are. A
// style record is saved with 103 bytes: what a loaded record holds past them
// is filler, never compared.
constexpr int Attributes = 72;
constexpr int AttributeBytes = 31;
// The inherited look of paragraphs and runs (int16 values are sign-extended).
constexpr int FontSize = 72;        // int16, points
constexpr int Color = 74;           // int32 TColor
constexpr int StyleBits = 78;       // 1 bold, 2 italic, 4 underline, 8 strike-out
constexpr int LinkSize = 79;        // int16, points
constexpr int LinkColor = 81;       // int32 TColor
constexpr int LinkStyle = 85;       // style bits of links
constexpr int LeftMargin = 86;      // int16 pixels
constexpr int RightMargin = 88;     // int16 pixels
constexpr int TopMargin = 90;       // int16 pixels, space above
constexpr int BottomMargin = 92;    // int16 pixels, space below
constexpr int LineHeight = 94;      // int16 pixels
constexpr int FirstIndent = 96;     // int16 pixels, negative = hanging
constexpr int Unit = 98;            // TUnitOfMeasure
constexpr int Alignment = 99;       // 0 left, 1 right, 2 centre, 3 justified
constexpr int Numbering = 100;      // 0 none, 6 numbered list, 10 bullet list
constexpr int AttributeP = 101;
constexpr int ScriptPosition = 102; // 0 normal, 1 subscript, 2 superscript
} // namespace style

namespace field {                   // inputStat, inputDin, bottoneCGI, inizioForm
constexpr int Name = 17;
constexpr int ContentSize = 13;
// The value string runs up to the memo fields at 177; the floating frame,
// which keeps a picture at 112, has no value.
constexpr int StatValue = 97;
constexpr int StatValueCapacity = 79;
constexpr int StatFloatingPage = 108;
constexpr int StatPicture = 112;
constexpr int StatMemoColumns = 177;
constexpr int StatMemoRows = 178;
constexpr int StatSize = 179;       // text and combo box: width in characters; list: rows shown
constexpr int StatInitial = 180;
constexpr int StatChecked = 181;    // radio button, check box: checked at first
constexpr int StatMultiple = 182;   // list: several items may be selected
constexpr int ValueCapacity = 79;   // the value string at StatValue
constexpr int NameCapacity = 79;    // the identifier at Name
// The server-side field (inputDin): 183 is 0 after an edit; the server file
// (string[127]); a live list's row spacing and comment rows.
constexpr int DinAfterMultiple = 183;
constexpr int DinServerFile = 320;
constexpr int DinServerFileCapacity = 127;
constexpr int DinRowSpacing = 448;
constexpr int DinCommentRows = 449;
// The form start (inizioForm): its action (string[255] at the name's place)
// and its encoding type (string[79]) with the switch that writes it.
constexpr int FormAction = 17;
constexpr int FormActionCapacity = 255;
constexpr int FormEncTypeSwitch = 273;
constexpr int FormEncType = 276;
constexpr int FormEncTypeCapacity = 79;
// The floating frame (inputStat 18): its page at StatFloatingPage.
constexpr int FloatScrolling = 97;
constexpr int FloatMarginHeight = 98;
constexpr int FloatMarginWidth = 99;
constexpr int FloatMarginColor = 100;
constexpr int FloatShowNested = 116;
// The floating frame keeps the page shown when its dialog opened at 104
// (int32); 117 to 176 are unused and written as zeros.
constexpr int FloatKeptPage = 104;
constexpr int FloatUnused = 117;
constexpr int FloatUnusedBytes = 60;
constexpr int FloatAutoJump = 177;
constexpr int FloatPercent = 178;
constexpr int FloatHeight = 180;    // int16
constexpr int FloatWidth = 182;     // int16
constexpr int StatAttrPos = 184;
constexpr int StatAttrSize = 188;
constexpr int DinAttrPos = 452;
constexpr int DinAttrSize = 456;
constexpr int Int16_186 = 186;
// The form button: name (17) and caption (97) of 79 characters at most, the
// picture (177, -1 none), the page it changes to (181, -1: it sends the
// form), the picture's own and shown sizes (int16s) and the percent flag.
constexpr int ButtonCaption = 97;
constexpr int ButtonTextCapacity = 79;
constexpr int ButtonPicture = 177;
constexpr int ButtonTarget = 181;
constexpr int ButtonOwnWidth = 186;
constexpr int ButtonOwnHeight = 188;
constexpr int ButtonShownWidth = 190;
constexpr int ButtonShownHeight = 192;
constexpr int ButtonPercent = 194;
constexpr int ButtonAttrPos = 195;
constexpr int ButtonAttrSize = 199;
constexpr int FormAttrPos = 356;
constexpr int FormAttrSize = 360;
} // namespace field

namespace media {                   // multiMedia
constexpr int ContentSize = 13;
constexpr int Object = 17;          // the media file (genLink), or the prototype (subtype 6)
constexpr int Picture = 21;
constexpr int AutoStart = 25;       // 1: starts by itself in read mode
constexpr int Plays = 27;           // int16: number of plays, -1 endless
constexpr int PlaysLeft = 31;       // int16: set from Plays when playing starts
constexpr int Width = 33;           // int16: pixels or percent
constexpr int Height = 35;          // int16: pixels or percent
constexpr int Percent = 37;         // 1: 33 and 35 are percentages
constexpr int AttrPos = 38;
constexpr int AttrSize = 42;
} // namespace media

} // namespace rec

// The document header (1978 bytes, kept in memory and at the start of the file).
namespace hdr {
constexpr int Size = 1978;
constexpr int Signature = 0;        // "QORV"
constexpr int Title = 4;            // string[79]
constexpr int Description = 84;     // zero-terminated, at most 1256 characters
constexpr int DescriptionCapacity = 1256;
constexpr int PageTree = 1342;
constexpr int ExportPrefix = 1346;  // string[16]
constexpr int EditPassword = 1363;  // string[16]
constexpr int Company = 1380;       // string[79]
constexpr int Copyright = 1460;
constexpr int Authors = 1540;
constexpr int LastKind = 1620;
constexpr int Version = 1621;       // int16
constexpr int ReadOnly = 1623;
constexpr int MainPage = 1624;
constexpr int StartPage = 1628;
constexpr int SaveCounter = 1632;
constexpr int ButtonFlags = 1636;   // six bytes:
constexpr int ButtonSummary = ButtonFlags;      // the reader's summary button shown
constexpr int ButtonSearch = ButtonFlags + 1;   // its search button shown
constexpr int ButtonHelp = ButtonFlags + 2;     // its help button shown
constexpr int NoCoverButton = ButtonFlags + 3;  // its cover button hidden
constexpr int NoButtons = ButtonFlags + 5;      // no buttons at all
constexpr int Font1 = 1642;         // string[39]
constexpr int Font2 = 1682;
constexpr int PixelsPerInch = 1722; // int16
constexpr int DefaultHeader = 1724;
constexpr int DefaultFooter = 1728;
constexpr int CustomTree = 1732;
constexpr int BackgroundColor = 1736;
constexpr int BackgroundPicture = 1740;
constexpr int Language = 1744;      // uint16
constexpr int TextColor = 1746;
constexpr int LinkColor = 1750;
constexpr int VisitedColor = 1754;
constexpr int Settings = 1758;
constexpr int IndexPage = 1762;
constexpr int PageTreeShown = 1783;
constexpr int FixedBackground = 1784;
constexpr int FullScreen = 1785;
constexpr int WindowSize = 1786;
} // namespace hdr
