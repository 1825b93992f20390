#pragma once

// The preference file: the MIDI input and output rows chosen last, kept in
// the user's configuration folder.

#include <QString>
#include <string>

namespace prefHandler {

// The folder that holds the preference file.
QString prefFolder();

// Reads inName and outName from the file fileName in the preference folder.
// False, names untouched, when the file is missing, unreadable or short.
bool getPrefBin(const std::string& fileName, std::string& inName, std::string& outName);

// Replaces the file fileName with the two names. The old file stays as it
// was when writing fails or a name is longer than 255 bytes (then False).
bool savePrefBin(const std::string& fileName, const std::string& inName, const std::string& outName);

} // namespace prefHandler
