#pragma once

class QFileDialog;

namespace velmora {

// Sets up an open or save dialog so that listing a folder never opens a file in it: Qt's own
// dialog (the desktop's may sniff files), with icons and file types by name only. Qt would
// otherwise read a file without a known extension to guess its type, and a file that never
// answers (/proc/kmsg, a FIFO, a file on a hung share) would freeze the window.
void PrepareFileDialog(QFileDialog& dialog);

}  // namespace velmora
