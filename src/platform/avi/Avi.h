// The AVI file calls the system's recording code makes, in their order:
//
//   AVIFileInit();
//   AVIFileOpenA(&file, name, OF_WRITE | OF_CREATE, nullptr);    // creates or truncates
//   AVIFileCreateStreamA(file, &stream, &streamInfo);           // one video stream
//   AVIStreamSetFormat(stream, 0, &bitmapInfoHeader, 40);        // writes the file's head
//   AVIStreamWrite(stream, frameIndex, 1, bits, size, AVIIF_KEYFRAME, nullptr, nullptr);  // per frame
//   AVIStreamRelease(stream); AVIFileRelease(file);               // finishes and closes
//   AVIFileExit();
//
// Every call returns AVIERR_OK or a negative AVIERR_ code (AviDefs.h). After
// a failed write the stream refuses further samples; the file keeps every
// sample written before and stays playable.
#pragma once

#include "platform/avi/AviDefs.h"
#include "platform/avi/AviFile.h"

namespace plat::avi {

// Nothing to set up or tear down; kept so that callers follow the library's order.
void AVIFileInit();
void AVIFileExit();

// `mode` must hold OF_WRITE and OF_CREATE; `handler` must be null.
HRESULT AVIFileOpenA(PAVIFILE* file, const char* fileName, UINT mode, const void* handler);
HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOA* info);
// `format` is a BITMAPINFOHEADER (and any colour table); position 0 only,
// once, before the first sample.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG formatSize);
// One sample (lSamples 1) at `start`, the stream's next position.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bufferSize,
                       DWORD flags, LONG* samplesWritten, LONG* bytesWritten);
// Remaining references. The file is finished and closed when its handle and
// its stream's are both released.
ULONG AVIStreamRelease(PAVISTREAM stream);
ULONG AVIFileRelease(PAVIFILE file);

// Options for the files opened from now on (the file calls, the segment
// size); returns the previous ones. For tests and benchmarks.
WriterOptions SetWriterOptions(const WriterOptions& options);

}  // namespace plat::avi
