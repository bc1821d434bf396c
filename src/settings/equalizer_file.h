#pragma once

#include <string>

#include "runtime/byte_source.h"
#include "settings/band_settings.h"

// Writes the 32 band lines of the equalizer file that the player reads. The old file, if any,
// is replaced as a whole or not at all; a failure throws EInOutError naming the path.
void SaveEqualizerFile(const TBandSettings& settings, const std::string& fileName);

// Reads an equalizer file and applies it band by band. A factor that is not a number throws
// EConvertError with the bands of earlier lines applied; a file that cannot be opened throws
// EInOutError with nothing changed. A request to end the program stops the load with
// EEndRequested (end_request.h), with the bands read so far applied.
void LoadEqualizerFile(TBandSettings& settings, const std::string& fileName);

// Tells that an earlier save of the file was interrupted (killed, or the machine went down)
// and where the old content is: the full names of the copies that such saves left beside the
// file, in one text: the first five in name order, and how many more there are. Empty when
// there are none; where the folder was too large to look through, it says so even when it
// found none. The copies are not touched: which content to keep is the user's choice. The
// window shows it at every load or save of the file, and after a save that kept one.
std::string InterruptedSaveNotice(const std::string& fileName);

// The same from any byte source: the reader behind LoadEqualizerFile, for tests and fuzzing.
void LoadEqualizerFrom(TBandSettings& settings, TByteSource& source);

// The text that SaveEqualizerFile writes.
std::string EqualizerFileText(const TBandSettings& settings);
