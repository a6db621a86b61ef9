// A supported diagnostic for measuring start-up: with
// MIREXA_QUIT_AFTER_FIRST_PAINT=1 in the environment the program ends as
// soon as a document window has painted once. It ends the way a finished
// desktop session does, without writing the settings file (nothing has
// changed, and syncing it to the disk is no part of starting up). With
// MIREXA_QUIT_AFTER_FIRST_PAINT=stop the process first stops itself
// (SIGSTOP) once that paint is drawn, so that a benchmark can read its
// memory, and ends so when continued. The benchmarks in bench/ use it;
// without the variable nothing happens.
#pragma once

class QWidget;

namespace mirexa {

// Watches the first paint of `viewport` (a document's list) when the
// diagnostic is asked for.
void WatchFirstPaint(QWidget* viewport);

}  // namespace mirexa
