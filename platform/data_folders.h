#pragma once
// The names of the folders a program keeps below a data root and in a
// pupil's folder, each written once. Looked up without regard to letter
// case (platform/files.h), made in this spelling.
#include <QLatin1String>

// Answer records and the counter file (a pupil's folder, a run's working
// records below the data root).
inline constexpr QLatin1String kRecordsFolder("kaitou");
// Page statuses in a pupil's folder; data files beside the program.
inline constexpr QLatin1String kDataFolder("data");
// The running program's page statuses, below the data root.
inline constexpr QLatin1String kTempFolder("ZELTemp");
// Working files handed over from runs that ended without their exit steps.
inline constexpr QLatin1String kParkFolder("ZELPark");
// Records a reset set aside, inside a pupil's records folder.
inline constexpr QLatin1String kResetFolder("ZELReset");
// Each run's own working folders, below the data root.
inline constexpr QLatin1String kRunFoldersFolder("ZELRun");
// A pupil's folder's version marks.
inline constexpr QLatin1String kVersionFolder("Version");
