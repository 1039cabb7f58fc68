#pragma once
// What every harness needs around the code it feeds: an application object
// (Qt's image plugins, the settings store), a program folder and a settings
// folder of the run's own, and the input as a file.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace xq::fuzz {

// Called from LLVMFuzzerInitialize: the application object, XQPAI_HOME and
// XDG_CONFIG_HOME pointing into a temporary folder, the log kept off
// standard error and Qt's warnings about broken input silenced (they would
// only slow the run).
void prepareRun(int *argc, char ***argv);

// The run's temporary program folder.
QString programFolder();

// Writes `size` bytes as the file `path`, replacing what was there; a file
// that cannot be written ends the run (it would test nothing).
void writeInput(const QString &path, const uint8_t *data, size_t size);

} // namespace xq::fuzz
