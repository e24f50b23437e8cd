#pragma once

// Every message of the table by name. The list is checked at build time: numbers 0, 1, 2, ...
// without gaps, as many as the built-in table holds.

#include "core/BuiltinMessages.h"

#include <array>

namespace velmora {

#define VELMORA_MESSAGES(X)                                                                               \
    X(LanguageName, 0)         /* English */                                                              \
    X(Collection, 1)           /* Collection */                                                           \
    X(New, 2)                  /* New */                                                                  \
    X(Open, 3)                 /* Open */                                                                 \
    X(Save, 4)                 /* Save */                                                                 \
    X(SaveAs, 5)               /* Save as */                                                              \
    X(Import, 6)               /* Import */                                                               \
    X(Statistics, 7)           /* Statistics */                                                           \
    X(Report, 8)               /* Report */                                                               \
    X(Exit, 9)                 /* Exit */                                                                 \
    X(Edit, 10)                /* Edit */                                                                 \
    X(AddVolume, 11)           /* Add volume */                                                           \
    X(UpdateVolume, 12)        /* Update volume */                                                        \
    X(DeleteVolume, 13)        /* Delete volume */                                                        \
    X(SortAll, 14)             /* Sort all */                                                             \
    X(Search, 15)              /* Search */                                                               \
    X(Find, 16)                /* Find */                                                                 \
    X(OnDrive, 17)             /* On drive */                                                             \
    X(Property, 18)            /* Property */                                                             \
    X(Tag, 19)                 /* Tag */                                                                  \
    X(Duplicates, 20)          /* Duplicates */                                                           \
    X(View, 21)                /* View */                                                                 \
    X(Font, 22)                /* Font */                                                                 \
    X(GridLines, 23)           /* Grid lines */                                                           \
    X(HotTrack, 24)            /* Hot track */                                                            \
    X(Toolbar, 25)             /* Toolbar */                                                              \
    X(StatusBar, 26)           /* Status bar */                                                           \
    X(Tools, 27)               /* Tools */                                                                \
    X(RenameLabel, 28)         /* Rename label */                                                         \
    X(TagEditor, 29)           /* Tag editor */                                                           \
    X(CdCover, 30)             /* CD cover */                                                             \
    X(Options, 31)             /* Options */                                                              \
    X(HelpMenu, 32)            /* ? */                                                                    \
    X(Info, 33)                /* Info */                                                                 \
    X(History, 34)             /* History */                                                              \
    X(License, 35)             /* License */                                                              \
    X(Homepage, 36)            /* Homepage */                                                             \
    X(Feedback, 37)            /* Feedback */                                                             \
    X(Donation, 38)            /* Donation */                                                             \
    X(About, 39)               /* About */                                                                \
    X(Unused040, 40)           /* (empty) */                                                              \
    X(Name, 41)                /* Name */                                                                 \
    X(Title, 42)               /* Title */                                                                \
    X(Artist, 43)              /* Artist */                                                               \
    X(Album, 44)               /* Album */                                                                \
    X(Track, 45)               /* Track */                                                                \
    X(Year, 46)                /* Year */                                                                 \
    X(Comment, 47)             /* Comment */                                                              \
    X(CannotOpenFile, 48)      /* Can not open the file */                                                \
    X(SaveChangesQuestion, 49) /* The collection has changed. Would you like to save the changes? */      \
    X(Confirmation, 50)        /* Confirmation */                                                         \
    X(Error, 51)               /* Error */                                                                \
    X(Information, 52)         /* Information */                                                          \
    X(Warning, 53)             /* Warning */                                                              \
    X(Ok, 54)                  /* Ok */                                                                   \
    X(Yes, 55)                 /* Yes */                                                                  \
    X(No, 56)                  /* No */                                                                   \
    X(Cancel, 57)              /* Cancel */                                                               \
    X(Loading, 58)             /* Loading */                                                              \
    X(ReadData, 59)            /* Read data */                                                            \
    X(BuildCollection, 60)     /* Build collection */                                                     \
    X(RefreshWindow, 61)       /* Refresh window */                                                       \
    X(Megabytes, 62)           /* Mb */                                                                   \
    X(TagInfo, 63)             /* Tag info */                                                             \
    X(HoursMinutesSeconds, 64) /* H:M:S */                                                                \
    X(Abr, 65)                 /* ABR */                                                                  \
    X(Vbr, 66)                 /* VBR */                                                                  \
    X(Kbps, 67)                /* Kbps */                                                                 \
    X(Folders, 68)             /* Folder(s) */                                                            \
    X(Files, 69)               /* File(s) */                                                              \
    X(Hz, 70)                  /* Hz */                                                                   \
    X(Stereo, 71)              /* Stereo */                                                               \
    X(JointStereo, 72)         /* Joint stereo */                                                         \
    X(DualChannel, 73)         /* Dual channel */                                                         \
    X(Mono, 74)                /* Mono */                                                                 \
    X(Mpeg, 75)                /* MPEG */                                                                 \
    X(Layer, 76)               /* Layer */                                                                \
    X(CannotSaveFile, 77)      /* Can not save in the file */                                             \
    X(Saving, 78)              /* Saving */                                                               \
    X(PleaseWait, 79)          /* Please wait */                                                          \
    X(TotalSize, 80)           /* Total size */                                                           \
    X(TotalDuration, 81)       /* Total duration */                                                       \
    X(AverageBitRate, 82)      /* Average bit rate */                                                     \
    X(VolumeCount, 83)         /* Volume count */                                                         \
    X(FileCount, 84)           /* File count */                                                           \
    X(LastChange, 85)          /* Last change */                                                          \
    X(Gigabytes, 86)           /* GB */                                                                   \
    X(Hours, 87)               /* Hour(s) */                                                              \
    X(Volumes, 88)             /* Volume(s) */                                                            \
    X(Source, 89)              /* Source */                                                               \
    X(TagInfoTitle, 90)        /* Tag info */                                                             \
    X(SaveButton, 91)          /* Save */                                                                 \
    X(Remove, 92)              /* Remove */                                                               \
    X(Close, 93)               /* Close */                                                                \
    X(FileNotValid, 94)        /* The file isn't valid */                                                 \
    X(FileDoesNotExist, 95)    /* The file doesn't exist */                                               \
    X(CannotWriteTag, 96)      /* Can not write tag in the file */                                        \
    X(CannotRemoveTag, 97)     /* Can not remove tag in the file */                                       \
    X(CannotReadDrive, 98)     /* Can not read the selected drive! */                                     \
    X(VolumeExistsQuestion,                                                                               \
      99) /* The selected volume already exists in the collection. Would you like to update it? */        \
    X(NoAudioFiles, 100)            /* The source doesn't contain MPEG audio files. */                    \
    X(Adding, 101)                  /* Adding */                                                          \
    X(Scanning, 102)                /* Scanning */                                                        \
    X(Volume, 103)                  /* Volume */                                                          \
    X(Directory, 104)               /* Directory */                                                       \
    X(File, 105)                    /* File */                                                            \
    X(VolumeList, 106)              /* Volume list */                                                     \
    X(NothingSelected, 107)         /* There are no items selected! */                                    \
    X(Deleting, 108)                /* Deleting */                                                        \
    X(DeleteVolumesQuestion, 109)   /* Do you really want to delete the selected volume(s)? */            \
    X(RemoveSelection, 110)         /* Remove selection */                                                \
    X(Sorting, 111)                 /* Sorting */                                                         \
    X(ReindexData, 112)             /* Reindex data */                                                    \
    X(SortQuestion, 113)            /* Do you really want to sort the collection? */                      \
    X(SortFinished, 114)            /* The sorting finished successfully. */                              \
    X(Importing, 115)               /* Importing */                                                       \
    X(LoadData, 116)                /* Load data */                                                       \
    X(CopyData, 117)                /* Copy data */                                                       \
    X(ClearBuffer, 118)             /* Clear buffer */                                                    \
    X(ImportFinished, 119)          /* The importing finished successfully. */                            \
    X(SearchName, 120)              /* Name */                                                            \
    X(Unused121, 121)               /* (empty) */                                                         \
    X(In, 122)                      /* In */                                                              \
    X(DirectoryAndFile, 123)        /* Directory and file */                                              \
    X(SearchDirectory, 124)         /* Directory */                                                       \
    X(SearchFile, 125)              /* File */                                                            \
    X(SearchOptions, 126)           /* Options */                                                         \
    X(MatchCase, 127)               /* Match case */                                                      \
    X(Searching, 128)               /* Searching */                                                       \
    X(Unused129, 129)               /* (empty) */                                                         \
    X(Terms, 130)                   /* Terms */                                                           \
    X(BitRate, 131)                 /* Bit rate */                                                        \
    X(SampleRate, 132)              /* Sample rate */                                                     \
    X(ChannelMode, 133)             /* Channel mode */                                                    \
    X(MpegVersion, 134)             /* MPEG version */                                                    \
    X(MpegLayer, 135)               /* MPEG layer */                                                      \
    X(ValidTag, 136)                /* Valid tag */                                                       \
    X(Present, 137)                 /* Present */                                                         \
    X(NotPresent, 138)              /* Not present */                                                     \
    X(NoMatches, 139)               /* There are no matches. */                                           \
    X(Found, 140)                   /* Found */                                                           \
    X(Building, 141)                /* Building */                                                        \
    X(OnStartUp, 142)               /* On start up */                                                     \
    X(AutoOpenLastCollection, 143)  /* Auto open last collection */                                       \
    X(RestoreWindowSettings, 144)   /* Restore last window settings */                                    \
    X(LanguagePack, 145)            /* Language pack */                                                   \
    X(DefaultLanguage, 146)         /* Default */                                                         \
    X(DefaultLanguageRestored, 147) /* The default language restored. */                                  \
    X(Cbr, 148)                     /* CBR */                                                             \
    X(Marked, 149)                  /* Marked */                                                          \
    X(CannotImportFile, 150)        /* Can not import from the file */                                    \
    X(ConvertData, 151)             /* Convert data */                                                    \
    X(Play, 152)                    /* Play */                                                            \
    X(Enqueue, 153)                 /* Enqueue */                                                         \
    X(SaveAsPlaylist, 154)          /* Save as playlist */                                                \
    X(Listing, 155)                 /* Listing */                                                         \
    X(CreatePlaylist, 156)          /* Create playlist */                                                 \
    X(CannotCreatePlaylist, 157)    /* Can not create a playlist in the file */                           \
    X(SourceNotFound, 158)          /* Can not find the source of the selected item */                    \
    X(DriveLabel, 159)              /* Drive label */                                                     \
    X(DriveSerial, 160)             /* Drive serial */                                                    \
    X(CollectionFile, 161)          /* Collection file */                                                 \
    X(PlaylistFile, 162)            /* Playlist file */                                                   \
    X(Updating, 163)                /* Updating */                                                        \
    X(DeleteVolumeQuestion, 164)    /* Do you really want to delete this volume? */                       \
    X(UpdateVolumeQuestion, 165)    /* Do you really want to update this volume? */                       \
    X(Object, 166)                  /* Object */                                                          \
    X(ReportFormat, 167)            /* Report format */                                                   \
    X(ReportInformation, 168)       /* Information */                                                     \
    X(ReportText, 169)              /* Text */                                                            \
    X(DifForExcel, 170)             /* DIF for Excel */                                                   \
    X(Size, 171)                    /* Size */                                                            \
    X(Duration, 172)                /* Duration */                                                        \
    X(FolderCount, 173)             /* Folder count */                                                    \
    X(Date, 174)                    /* Date */                                                            \
    X(Folder, 175)                  /* Folder */                                                          \
    X(MpegVersionLayer, 176)        /* MPEG version/layer */                                              \
    X(Id3Tag, 177)                  /* ID3-Tag */                                                         \
    X(SaveReportAs, 178)            /* Save report as */                                                  \
    X(TextFormat, 179)              /* Text */                                                            \
    X(Process, 180)                 /* Process */                                                         \
    X(ReportCreated, 181)           /* The report successfully created in the file */                     \
    X(CopySelectedObjects, 182)     /* Copy all selected objects */                                       \
    X(FormatReport, 183)            /* Format report */                                                   \
    X(WriteReportFile, 184)         /* Write report in file */                                            \
    X(Compare, 185)                 /* Compare */                                                         \
    X(NoDuplicates, 186)            /* There are no duplicates. */                                        \
    X(Print, 187)                   /* Print */                                                           \
    X(CdRomDrive, 188)              /* CD-ROM drive */                                                    \
    X(PageZoom, 189)                /* Page zoom */                                                       \
    X(ZoomToFit, 190)               /* Zoom to fit */                                                     \
    X(ZoomToHeight, 191)            /* Zoom to height */                                                  \
    X(ZoomToWidth, 192)             /* Zoom to width */                                                   \
    X(Up, 193)                      /* Up */                                                              \
    X(Down, 194)                    /* Down */                                                            \
    X(HtmlPage, 195)                /* HTML page */                                                       \
    X(Stretch, 196)                 /* Stretch */                                                         \
    X(Horizontal, 197)              /* Horizontal */                                                      \
    X(Vertical, 198)                /* Vertical */                                                        \
    X(AllItems, 199)                /* All items */                                                       \
    X(MarkedOnly, 200)              /* Marked only */                                                     \
    X(NotAllReadable, 201)          /* Not all directories of the source are readable! */                 \
    X(ReplaceFileQuestion, 202)     /* The selected file already exists! Would you like to replace it? */ \
    X(GeneralSettings, 203)         /* General settings */                                                \
    X(BackupOldCollections, 204)    /* Backup for old collection files */                                 \
    X(Miscellaneous, 205)           /* Miscellaneous */                                                   \
    X(FolderNumeration, 206)        /* Numeration for directories */                                      \
    X(AddCurrentDate, 207)          /* Add current date */                                                \
    X(CdLabel, 208)                 /* CD label */                                                        \
    X(ScanValidFilesOnly, 209)      /* Scan valid files only */                                           \
    X(Columns, 210)                 /* Columns */                                                         \
    X(Type, 211)                    /* Type */                                                            \
    X(Clear, 212)                   /* Clear */                                                           \
    X(Reopen, 213)                  /* Reopen */                                                          \
    X(FileExtensions, 214)          /* File extensions */                                                 \
    X(Numeration, 215)              /* Numeration */                                                      \
    X(Various, 216)                 /* Various */                                                         \
    X(FullPath, 217)                /* Full path */                                                       \
    X(Objects, 218)                 /* Object(s) */                                                       \
    X(Summary, 219)                 /* Summary */                                                         \
    X(FileRenamer, 220)             /* File renamer */                                                    \
    X(RenameFilesQuestion, 221)     /* Do you really want to rename files? */                             \
    X(Merge, 222)                   /* Merge */                                                           \
    X(MergeVolumesQuestion, 223)    /* Do you really want to merge the selected volume(s)? */             \
    X(GuessedEncoderAsComment, 224) /* Use guessed encoder as comment */                                  \
    X(PreferredTagVersion, 225)     /* Preferred ID3-tag version */                                       \
    X(Rename, 226)                  /* Rename */                                                          \
    X(CannotRename, 227)            /* Can not rename with */                                             \
    X(Restore, 228)                 /* Restore */                                                         \
    X(Filter, 229)                  /* Filter */                                                          \
    X(Add, 230)                     /* Add */                                                             \
    X(Delete, 231)                  /* Delete */                                                          \
    X(DeleteFilesQuestion, 232)     /* Do you really want to delete the selected file(s)? */              \
    X(CannotDeleteFile, 233)        /* Can not delete the file */                                         \
    X(AutoSize, 234)                /* Auto size */                                                       \
    X(NoEnqueuePlayer, 235)         /* No player to enqueue with was found. Enter the player's ... */     \
    X(CannotStartPlayer, 236)       /* Can not start the player */                                        \
    X(FileIsSymbolicLink, 237)      /* The file is a symbolic link; nothing is written through it */      \
    X(FileHasHardLinks, 238)        /* The file has more than one hard link; rewriting it would split them */ \
    X(FileChangedMeanwhile, 239)    /* Another program changed the file meanwhile; it was not replaced */ \
    X(OutputIsCollection, 240)      /* The file is the collection being read; choose another file */      \
    X(Id3v1OnlyInMpegFiles, 241)    /* ID3v1 tags are written only into MPEG audio and MPEGplus files */  \
    X(VolumeIsMounted, 242)         /* %1 is mounted at %2 */                                             \
    X(Update, 243)                  /* Update */                                                          \
    X(NotNow, 244)                  /* Not now */                                                         \
    X(UpdateMountedVolumes, 245)    /* Update volumes without asking when their drive is mounted */       \
    X(Drive, 246)                   /* Drive */                                                           \
    X(Offline, 247)                 /* Offline */                                                         \
    X(MountedAt, 248)               /* Mounted at */                                                      \
    X(NoSerialNumber, 249)          /* No serial number */                                                \
    X(NoLabel, 250)                 /* No label */                                                        \
    X(FolderMissing, 251)           /* Folder missing */                                                  \
    X(SameAudio, 252)               /* Same audio */                                                      \
    X(TakeFingerprints, 253)        /* Take audio fingerprints when scanning */                           \
    X(NotFingerprinted, 254)        /* Not fingerprinted */                                               \
    X(Fingerprinting, 255)          /* Fingerprinting */                                                  \
    X(CannotDecode, 256)            /* The audio of the file can not be decoded */                         \
    X(TagWrittenToOneFile, 257)     /* Tag written to 1 file */                                           \
    X(TagWrittenToFiles, 258)       /* Tag written to %1 files */                                         \
    X(TagRemovedFromOneFile, 259)   /* Tag removed from 1 file */                                         \
    X(TagRemovedFromFiles, 260)     /* Tag removed from %1 files */                                       \
    X(RemoveTagsQuestion, 261)      /* Do you really want to remove the tags of the selected file(s */    \
    X(Player, 262)                  /* Player */                                                          \
    X(PlayCommand, 263)             /* Play command */                                                    \
    X(EnqueueCommand, 264)          /* Enqueue command */                                                 \
    X(PlayerCommandHint, 265)       /* Empty: the usual player. %f stands for the playlist, else it */    \
    X(TestButton, 266)              /* Test */                                                            \
    X(PlayerStarted, 267)           /* The player started */                                              \
    X(FontColour, 268)              /* Font colour */

enum class Msg : int {
#define VELMORA_MESSAGE_ENUMERATOR(name, number) name = number,
    VELMORA_MESSAGES(VELMORA_MESSAGE_ENUMERATOR)
#undef VELMORA_MESSAGE_ENUMERATOR
};

namespace message_ids_check {
inline constexpr std::array kNumbers = {
#define VELMORA_MESSAGE_NUMBER(name, number) number,
    VELMORA_MESSAGES(VELMORA_MESSAGE_NUMBER)
#undef VELMORA_MESSAGE_NUMBER
};
constexpr bool Consecutive() {
    for (std::size_t i = 0; i < kNumbers.size(); ++i)
        if (kNumbers[i] != static_cast<int>(i)) return false;
    return true;
}
static_assert(kNumbers.size() == kBuiltinMessageCount, "every built-in message has a name");
static_assert(Consecutive(), "message names are numbered 0, 1, 2, ... without gaps");
}  // namespace message_ids_check

}  // namespace velmora
