#pragma once
// The plain rules of the multimedia view: how a player position reads as a
// running time in each of the media layer's time formats, and what size a
// media item's view takes. Kept apart from the widgets so that they run
// headless.

#include <cstdint>
#include <string>

// The time formats a media device reports positions in.
enum class MediaTimeFormat {
  Milliseconds,
  HoursMinutesSeconds,    // bytes 0, 1, 2: hours, minutes, seconds
  MinutesSecondsFrames,   // bytes 0, 1, 2: minutes, seconds, frames
  Frames,
  Smpte24,                // bytes 0 to 3: hours, minutes, seconds, frames
  Smpte25,
  Smpte30,
  Smpte30Drop,
  Bytes,
  Samples,
  TracksMinutesSecondsFrames,  // byte 0 the track (ignored), 1 to 3 as above
};

// A running time; frames are counted as milliseconds.
struct MediaTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
  bool operator==(const MediaTime&) const = default;
};

MediaTime PositionToTime(std::uint32_t position, MediaTimeFormat format);

// Frames, bytes and samples are counts, not times.
bool IsCountFormat(MediaTimeFormat format);

// What the running time display shows for a position: a count as its number
// followed by eight blanks, cut to 9 characters; a time as "h:mm:ss".
std::string TimeDisplayText(std::uint32_t position, MediaTimeFormat format);

// The subtypes of a media item (and the data block's own).
namespace media_subtype {
constexpr int SoundFirst = 1, SoundLast = 2;
constexpr int VideoFirst = 3, VideoLast = 4;
constexpr int Embedded = 5;
constexpr int PrototypeItem = 6;
constexpr int DataBlock = 7;
} // namespace media_subtype

inline bool IsSoundSubtype(int subtype) { return subtype >= media_subtype::SoundFirst && subtype <= media_subtype::SoundLast; }
inline bool IsVideoSubtype(int subtype) { return subtype >= media_subtype::VideoFirst && subtype <= media_subtype::VideoLast; }

// The player's button bar.
inline constexpr int MediaPlayerWidth = 198;
inline constexpr int MediaPlayerHeight = 30;
// The view of a sound that starts by itself: its note icon.
inline constexpr int MediaIconSize = 18;

// What the record and the room around say about a media item's size.
struct MediaSizeInput {
  int subtype = 0;
  bool autoStart = false;
  int width = 0;            // record: pixels or percent
  int height = 0;
  bool percent = false;
  int availableWidth = 0;   // what the layout offers; 0: none known
  int roomHeight = 0;       // page client height, or the cell's height in a table cell
  bool inCell = false;
};

struct MediaViewSize {
  int width = 0;
  int height = 0;
  bool playerShown = false;
  int handleMode = 0;
  // The display rectangle of a video (0, 0, displayWidth, displayHeight).
  int displayWidth = 0;
  int displayHeight = 0;
};

// The (w, h) the record asks for: pixels, or percentages of the available
// width and of the room's height (of 100 when either is 0); inside a table
// cell the height is at least the stored value.
void MediaRecordSize(const MediaSizeInput& in, int& w, int& h);

// The size of a sound, video or embedded file's view and whether the player
// shows. A sound that starts by itself is a small icon; a video without auto
// start has the player below its picture's room: as wide as the player at
// least, and the player's height taller.
MediaViewSize MediaViewSizeFor(const MediaSizeInput& in);

// The play count of a media item as the number of times the player runs the
// media through: -1 (endless) stays -1, and a count below 1 still plays once
// when asked to start.
int PlayCountToLoops(int plays);
