#pragma once
// Basic types of the movie engine: result codes, four-character codes, 16.16
// fixed-point numbers and time values. Every engine call reports through an
// OSErr-style 16-bit result code: 0 is success, anything else a failure.

#include <QString>
#include <cstdint>

namespace media {

using OSErr = std::int16_t;
using OSType = std::uint32_t;   // four-character code, first character most significant
using Fixed = std::int32_t;     // signed 16.16 fixed point
using TimeValue = std::int64_t; // a time or a duration in units of some time scale
using TimeScale = std::int32_t; // units per second

// Result codes.
enum : OSErr {
    noErr = 0,
    unimpErr = -4,
    ioErr = -36,
    bdNamErr = -37,
    eofErr = -39,
    fnOpnErr = -38,
    fnfErr = -43,
    wrPermErr = -61,
    paramErr = -50,
    rfNumErr = -51,
    memFullErr = -108,
    dirNFErr = -120,
    couldNotResolveDataRef = -2000,
    badImageDescription = -2001,
    cantFindHandler = -2003,
    noMediaHandler = -2006,
    invalidMedia = -2008,
    invalidTrack = -2009,
    invalidMovie = -2010,
    invalidSampleTable = -2011,
    invalidDataRef = -2012,
    invalidDuration = -2014,
    invalidTime = -2015,
    badEditList = -2017,
    mediaTypesDontMatch = -2018,
    invalidEditState = -2023,
    noMovieFound = -2048,
    badDataRefIndex = -2050,
    invalidSampleDescIndex = -2039,
    invalidSampleDescription = -2041,
    dupFNErr = -48,
    invalidFileFormat = -2116, // the file is no movie and no media format the engine reads
};

// 'abcd' from a four-byte text; shorter texts are padded with blanks.
constexpr OSType fourCC(const char *s)
{
    OSType code = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        char c = ' ';
        if (!ended && s[i] != '\0')
            c = s[i];
        else
            ended = true;
        code = (code << 8) | static_cast<unsigned char>(c);
    }
    return code;
}
// The four characters of a code as text (Latin-1), for messages and tests.
QString fourCCText(OSType code);

// Media kinds and track characteristics.
constexpr OSType VideoMediaType = fourCC("vide");
constexpr OSType SoundMediaType = fourCC("soun");
constexpr OSType VisualMediaCharacteristic = fourCC("eyes");
constexpr OSType AudioMediaCharacteristic = fourCC("ears");
constexpr OSType CanSendVideoCharacteristic = fourCC("vsnd");
// Track reference of an effect track to its sources.
constexpr OSType SourceTrackReference = fourCC("ssrc");

// Flags of GetMovieIndTrackType.
enum : long {
    movieTrackMediaType = 1 << 0,      // match the media type
    movieTrackCharacteristic = 1 << 1, // match a characteristic
    movieTrackEnabledOnly = 1 << 2,    // only enabled tracks
};

constexpr Fixed fixed1 = 0x10000;

// numer / denom as 16.16, rounded to the nearest; 0x7FFFFFFF (or its negative) when
// denom is 0.
Fixed FixRatio(std::int32_t numer, std::int32_t denom);
// A 16.16 value rounded to the nearest whole number (halves away from zero).
std::int16_t FixRound(Fixed value);
inline double FixedToDouble(Fixed f) { return f / 65536.0; }
Fixed DoubleToFixed(double d); // rounded, clamped to the 16.16 range

// Converts a duration or time between two time scales, rounded to the nearest unit.
// A positive value never becomes 0 (it stays at least one unit).
TimeValue convertTime(TimeValue value, TimeScale from, TimeScale to);

} // namespace media
